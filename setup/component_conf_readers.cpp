#include "setup/component_conf_readers.h"

#include "foundation/blank_trim.h"
#include "setup/loader_boundary.h"
#include "setup/loader_files.h"

#include <QStringList>

namespace vxt::loader {

namespace {

// Beyond this many passes, or this length, a variable refers to itself.
constexpr int MaxExpansionPasses = 64;
constexpr qsizetype MaxExpandedLength = 65536;

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

QString bareName(const QString &name)
{
    QString n = name;
    if (n.startsWith(QLatin1String("${")))
        n.remove(0, 2);
    if (n.endsWith(QLatin1Char('}')))
        n.chop(1);
    return n;
}

template<typename Match> QString scanLines(const char *routine, const QString &path, Match &&match)
{
    return runLoaderRoutine(
        QString(),
        [&](qint16 code, const QString &) {
            showLoaderMessage(QStringLiteral("ERROR_") + QString::fromLatin1(routine)
                              + QStringLiteral(" : error_code=(") + QString::number(code)
                              + QLatin1Char(')'));
        },
        [&](qint16 &code) {
            code = 0;
            QStringList lines;
            if (toGETTextFile(path, lines).isEmpty())
                throw Failure(QStringLiteral("53"), QStringLiteral("File not found"));
            for (qsizetype i = 0; i < lines.size(); ++i) {
                code = static_cast<qint16>(10000 + std::min<qsizetype>(i, 22767));
                QString value;
                if (match(lines[i], value))
                    return value;
            }
            return QString();
        });
}

} // namespace

ConfigTable &ConfigVariables()
{
    static ConfigTable table;
    return table;
}

ConfigTable &ConfigDirectives()
{
    static ConfigTable table;
    return table;
}

bool InitConfigVariables()
{
    try {
        static const char *const variables[] = {
            "${CFG_AppServ_root}",
            "${CFG_Apache_Listen}",
            "${CFG_Apache_version_major}",
            "${CFG_Apache_version_minor}",
            "${CFG_Apache_php_version_major}",
            "${CFG_Apache_ServerAdmin}",
            "${CFG_Apache_ServerAddress}",
            "${CFG_Apache_LogLevel}",
            "${CFG_Apache_ServerRoot}",
            "${CFG_Apache_php_ServerRoot}",
            "${CFG_Apache_php_module_name}",
            "${CFG_Apache_php_module_dll}",
            "${CFG_Apache_php_PHPIniDir}",
            "${CFG_Apache_ServerName}",
            "${CFG_Apache_DocumentRoot}",
            "${CFG_Apache_ErrorLog}",
            "${CFG_Apache_AccessLog}",
            "${CFG_Apache_cgibin_PATH}",
        };
        static const char *const directives[]
            = {"PHPIniDir", "ServerRoot", "Listen", "DocumentRoot"};
        ConfigVariables() = ConfigTable {};
        for (int i = 0; i < 18; ++i)
            ConfigVariables().entries[i].name = QString::fromLatin1(variables[i]);
        ConfigVariables().last = 17;
        ConfigDirectives() = ConfigTable {};
        for (int i = 0; i < 4; ++i)
            ConfigDirectives().entries[i].name = QString::fromLatin1(directives[i]);
        ConfigDirectives().last = 3;
        return true;
    } catch (...) {
        return false;
    }
}

bool ReadConfigVariables(const QString &httpConfPath)
{
    try {
        ConfigTable &t = ConfigVariables();
        for (int i = 0; i <= t.last && i < int(t.entries.size()); ++i) {
            const QString value = DoGet_http_conf(httpConfPath, bareName(t.entries[i].name), 1);
            if (!value.isEmpty())
                t.entries[i].value = value;
        }
        return true;
    } catch (...) {
        return false;
    }
}

bool ReadConfigDirectives(const QString &httpConfPath)
{
    try {
        ConfigTable &t = ConfigDirectives();
        for (int i = 0; i <= t.last && i < int(t.entries.size()); ++i) {
            const QString value = DoGet_http_conf(httpConfPath, t.entries[i].name, 0);
            if (!value.isEmpty())
                t.entries[i].value = value;
        }
        return true;
    } catch (...) {
        return false;
    }
}

QString GetConfigDirective(const QString &name)
{
    const ConfigTable &t = ConfigDirectives();
    for (int i = 0; i <= t.last && i < int(t.entries.size()); ++i)
        if (t.entries[i].name == name)
            return t.entries[i].value;
    return {};
}

QString GetExpandedConfigDirective(const QString &name)
{
    return ExpandConfigVariables(GetConfigDirective(name));
}

QString ExpandConfigVariables(const QString &text)
{
    try {
        const ConfigTable &t = ConfigVariables();
        QString result = text;
        for (int pass = 0; result.contains(QLatin1String("${")); ++pass) {
            if (pass == MaxExpansionPasses || result.size() > MaxExpandedLength)
                return text;
            const QString before = result;
            for (int i = 0; i <= t.last && i < int(t.entries.size()); ++i) {
                const ConfigPair &slot = t.entries[i];
                if (!slot.name.isEmpty() && result.contains(slot.name))
                    result.replace(slot.name, slot.value);
            }
            if (result == before)
                break;
        }
        return result;
    } catch (...) {
        return text;
    }
}

QString DoGet_http_conf(const QString &httpConfPath, const QString &name, qint16 mode)
{
    return scanLines("DoGet_http_conf", httpConfPath, [&](const QString &line, QString &value) {
        const qsizetype at = line.indexOf(name);
        if (at < 0 || name.isEmpty())
            return false;
        const QString prefix = TabsToSpacesTrim(line.left(at));
        const bool candidate
            = prefix.isEmpty() ? mode == 0 : (mode == 1 && prefix == QLatin1String("Define"));
        if (!candidate)
            return false;
        const qsizetype after = at + name.size();
        if (after >= line.size() || !isBlank(line.at(after)))
            return false;
        value = TabsToSpacesTrim(line.mid(after));
        return true;
    });
}

QString DoGet_postgresql_conf(const QString &confPath, const QString &key)
{
    return scanLines("DoGet_postgresql_conf", confPath, [&](const QString &line, QString &value) {
        const qsizetype at = line.indexOf(key);
        if (at < 0 || key.isEmpty())
            return false;
        if (!TabsToSpacesTrim(line.left(at)).isEmpty())
            return false;
        const qsizetype after = at + key.size();
        if (after >= line.size() || !isBlank(line.at(after)))
            return false;
        const QString rest = TabsToSpacesTrim(line.mid(after));
        if (rest.isEmpty() || !rest.startsWith(QLatin1Char('=')))
            return false;
        QString setting = rest.mid(1);
        const qsizetype hash = setting.indexOf(QLatin1Char('#'));
        if (hash >= 0)
            setting.truncate(hash);
        value = TabsToSpacesTrim(setting);
        return true;
    });
}

bool GetActiveConfLine(QString &line)
{
    if (line.isEmpty())
        return false;
    const QString trimmed = trimBlanks(line);
    for (qsizetype i = 0; i < trimmed.size(); ++i) {
        if (isBlank(trimmed.at(i)))
            continue;
        if (trimmed.at(i) == QLatin1Char('#'))
            return false;
        line = trimmed.mid(i);
        return true;
    }
    return false;
}

QString TabsToSpacesTrim(const QString &text)
{
    QString t = text;
    t.replace(QLatin1Char('\t'), QLatin1Char(' '));
    return trimBlanks(t);
}

} // namespace vxt::loader
