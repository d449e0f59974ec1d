#include "loader/httpd_conf_rewriting.h"

#include "foundation/blank_trim.h"
#include "foundation/file_utilities.h"
#include "loader/loader_config.h"
#include "loader/loader_environment.h"
#include "platform/clock.h"
#include "schema/progress_label.h"
#include "setup/loader_boundary.h"
#include "setup/loader_files.h"

#include <QLocale>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>

namespace vxt::loader {

namespace {

struct ModuleRow
{
    const char *name;
    const char *line;
    int disabled;
    int added;
};

constexpr ModuleRow Modules[] = {
    {"deflate_module", "LoadModule deflate_module modules/mod_deflate.so", 12, 41},
    {"expires_module", "LoadModule expires_module modules/mod_expires.so", 13, 42},
    {"rewrite_module", "LoadModule rewrite_module modules/mod_rewrite.so", 14, 43},
    {"session_module", "LoadModule session_module modules/mod_session.so", 15, 44},
    {"session_cookie_module", "LoadModule session_cookie_module modules/mod_session_cookie.so", 16,
     45},
    {"session_crypto_module", "LoadModule session_crypto_module modules/mod_session_crypto.so", 17,
     46},
};

struct DirectoryRow
{
    const char *directive;
    const char *accepted;
    const char *line;
    int disabled;
    int added;
};

constexpr DirectoryRow Directories[] = {
    {"Options ", "Options -Indexes", "    Options -Indexes", 21, 31},
    {"AllowOverride ", "AllowOverride All", "    AllowOverride All", 22, 32},
    {"Require ", "Require all granted", "    Require all granted", 23, 33},
};

const QString DirectoryAnchor = QStringLiteral("<Directory \"${CFG_Apache_DocumentRoot}\">");
const QString BlockEnd = QStringLiteral("</Directory>");
const QString ModuleAnchor
    = QStringLiteral("LoadModule ${CFG_Apache_php_module_name} \"${CFG_Apache_php_module_dll}\"");
const QString HttpsRootLine
    = QStringLiteral("Define CFG_Apache_HTTPS_ServerRoot ${CFG_Apache_php_ServerRoot}");

// The line less its leading blanks and tabs and its trailing blanks; false for a line that is
// empty, blank or a comment.
bool activeText(const QString &line, QString &text)
{
    qsizetype start = 0;
    while (start < line.size()
           && (line.at(start) == QLatin1Char(' ') || line.at(start) == QLatin1Char('\t')))
        ++start;
    if (start >= line.size() || line.at(start) == QLatin1Char('#'))
        return false;
    qsizetype end = line.size();
    while (end > start && line.at(end - 1) == QLatin1Char(' '))
        --end;
    text = line.mid(start, end - start);
    return true;
}

// One comment line: which product turned the line off, and when.
QString commentForm(const QString &active)
{
    return QStringLiteral("# commented by ") + activeConfig().AppModel + QStringLiteral(" at ")
        + QLocale().toString(Clock::now(), QLocale::ShortFormat) + QStringLiteral("# ") + active;
}

// A folder without its closing "/"; an empty folder has none to lose and is a failure.
QString withoutSlash(const QString &folder)
{
    if (folder.isEmpty())
        throw Failure(QStringLiteral("5"), QStringLiteral("Invalid procedure call or argument"));
    return folder.endsWith(QLatin1Char('/')) ? folder.chopped(1) : folder;
}

bool isNumeric(const QString &text)
{
    bool ok = false;
    text.trimmed().toDouble(&ok);
    return ok;
}

struct Mark
{
    const char *text;
    int number;
    std::function<std::optional<QString>()> value; // nothing: the mark stays
};

class Rewrite
{
public:
    Rewrite(bool templateMode, bool show) : template_(templateMode), show_(show) { }

    QString name() const
    {
        return template_ ? QStringLiteral("httpd_template.conf") : QStringLiteral("httpd.conf");
    }
    void caption(const QString &text) const
    {
        if (show_)
            showProgressCaption(text);
    }
    void updated(int number) const
    {
        caption(QStringLiteral("Updating configuration (") + name() + QStringLiteral(")... ")
                + QString::number(number));
    }

    bool run(qint16 &step, const QString &source, const QString &webFolder,
             const QList<Mark> &marks)
    {
        step = 99;
        caption(QStringLiteral("Reading configuration (") + name() + QStringLiteral(") ..."));
        step = 1;
        QStringList lines;
        toGETTextFile(source, lines);
        step = 2;
        if (lines.isEmpty())
            throw Failure(QStringLiteral("9"), QStringLiteral("Subscript out of range"));
        std::array<bool, 12> markFlags {};
        std::array<bool, std::size(Modules)> moduleFlags {};
        std::array<bool, std::size(Directories)> directoryFlags {};
        const QString last = QString::number(lines.size() - 1);
        for (qsizetype i = 0; i < lines.size(); ++i) {
            caption(QStringLiteral("Verifying configuration (") + name() + QStringLiteral(") ... ")
                    + QString::number(i) + QLatin1Char('/') + last);
            QString &line = lines[i];
            for (const Mark &mark : marks) {
                QString active;
                const QString text = QLatin1String(mark.text);
                if (!line.contains(text) || !activeText(line, active)
                    || !active.startsWith(QLatin1String("Define")))
                    continue;
                if (const std::optional<QString> value = mark.value())
                    line.replace(text, *value);
                markFlags[static_cast<std::size_t>(mark.number)] = true;
                updated(mark.number);
            }
            QString active;
            if (line.contains(HttpsRootLine) && activeText(line, active)
                && active.startsWith(QLatin1String("Define"))) {
                line.replace(QStringLiteral("${CFG_Apache_php_ServerRoot}"),
                             QStringLiteral("${CFG_Apache_ServerRoot}"));
                changed_ = true;
                updated(11);
            }
            for (std::size_t m = 0; m < std::size(Modules); ++m) {
                if (!line.contains(QLatin1String(Modules[m].name))
                    || !trimBlanks(line).contains(QLatin1String("LoadModule ")))
                    continue;
                if (!activeText(line, active))
                    continue;
                if (active.startsWith(QLatin1String("LoadModule"))) {
                    moduleFlags[m] = true;
                } else {
                    line = commentForm(active);
                    changed_ = true;
                    updated(Modules[m].disabled);
                }
            }
        }
        step = 3;
        updated(20);
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (!lines.at(i).contains(DirectoryAnchor))
                continue;
            qsizetype j = -1;
            for (qsizetype k = i; k < lines.size(); ++k) {
                if (lines.at(k).contains(BlockEnd)) {
                    j = k;
                    break;
                }
            }
            if (j <= 0)
                continue;
            for (qsizetype k = i + 1; k <= j; ++k) {
                for (std::size_t d = 0; d < std::size(Directories); ++d) {
                    QString active;
                    if (!trimBlanks(lines.at(k)).contains(QLatin1String(Directories[d].directive))
                        || !activeText(lines.at(k), active))
                        continue;
                    if (active.startsWith(QLatin1String(Directories[d].accepted))) {
                        directoryFlags[d] = true;
                    } else {
                        lines[k] = commentForm(active);
                        changed_ = true;
                        updated(Directories[d].disabled);
                    }
                }
            }
        }
        step = 4;
        updated(30);
        int count = 0;
        for (bool f : markFlags)
            count += f ? 1 : 0;
        for (bool f : moduleFlags)
            count += f ? 0 : 1;
        for (bool f : directoryFlags)
            count += f ? 0 : 1;
        step = 5;
        const QString target = webFolder + QStringLiteral("conf/") + name();
        QStringList output = lines;
        if (count != 0) {
            output.clear();
            for (const QString &line : lines) {
                output << line;
                if (line.contains(DirectoryAnchor)) {
                    for (std::size_t d = 0; d < std::size(Directories); ++d) {
                        if (directoryFlags[d])
                            continue;
                        output << QLatin1String(Directories[d].line);
                        directoryFlags[d] = true;
                        changed_ = true;
                        updated(Directories[d].added);
                    }
                } else if (trimBlanks(line).startsWith(ModuleAnchor)) {
                    for (std::size_t m = 0; m < std::size(Modules); ++m) {
                        if (moduleFlags[m])
                            continue;
                        output << QLatin1String(Modules[m].line);
                        moduleFlags[m] = true;
                        changed_ = true;
                        updated(Modules[m].added);
                    }
                }
            }
        }
        const bool write = template_ ? changed_ : (count != 0 || source != target);
        if (write)
            toSETTextFile(target, output, 2);
        MakeFolderTree(webFolder + QStringLiteral("logs/"));
        return true;
    }

private:
    bool template_;
    bool show_;
    bool changed_ = false;
};

template<typename Body> bool reported(const char *routine, Body &&body)
{
    qint16 step = 99;
    try {
        return body(step);
    } catch (...) {
        showLoaderMessage(QStringLiteral("ERROR_") + QLatin1String(routine)
                          + QStringLiteral(", error_code=") + QString::number(step));
        return false;
    }
}

} // namespace

bool DoCheckAndUpdate_httpd_template_conf(qint16, const QString &templatePath,
                                          const QString &webServerFolder, bool showProgress)
{
    return reported("DoCheckAndUpdate_httpd_template_conf", [&](qint16 &step) {
        Rewrite rewrite(true, showProgress);
        return rewrite.run(step, templatePath, webServerFolder, {});
    });
}

bool DoCheckAndUpdate_httpd_conf(qint16 index, const QString &sourcePath,
                                 const QString &webServerFolder, const QString &listenPort,
                                 const QString &phpMajorVersion, bool showProgress)
{
    return reported("DoCheckAndUpdate_httpd_conf", [&](qint16 &step) {
        const LoaderConfigRecord &r = loaderConfig(index);
        const QString config = r.ConfigFilePath;
        const QList<Mark> marks {
            {"#####001", 1,
             [&] {
                 return withoutSlash(r.AppServBase);
             }},
            {"#####002", 2,
             [&] {
                 return listenPort;
             }},
            {"#####003", 3,
             [] {
                 return QStringLiteral("2");
             }},
            {"#####004", 4,
             [] {
                 return QStringLiteral("4");
             }},
            {"#####005", 5,
             [&] {
                 return phpMajorVersion;
             }},
            {"#####007", 7,
             [&] {
                 const QString name
                     = DoRead_INIFile_thisItem(config, index, QStringLiteral("APACHE_INSTALLER"),
                                               QStringLiteral("server_name"));
                 return name.isEmpty() ? QStringLiteral("localhost") : name;
             }},
            {"#####009", 9,
             [&] {
                 return withoutSlash(webServerFolder);
             }},
            {"#####010", 10,
             [&] {
                 return r.AppServBase + QStringLiteral("php") + phpMajorVersion;
             }},
            {"#####011", 11,
             [&] {
                 const QString port
                     = DoRead_INIFile_thisItem(config, index, QStringLiteral("APACHE_CFG"),
                                               QStringLiteral("ssl_service_port"));
                 return !port.isEmpty() && isNumeric(port) ? std::optional<QString>(port)
                                                           : std::nullopt;
             }},
        };
        Rewrite rewrite(false, showProgress);
        return rewrite.run(step, sourcePath, webServerFolder, marks);
    });
}

} // namespace vxt::loader
