#include "loader/http_conf_verification.h"

#include "foundation/date_text.h"
#include "loader/product_profile.h"
#include "platform/clock.h"
#include "platform/prompt.h"
#include "setup/component_conf_readers.h"
#include "setup/loader_boundary.h"
#include "setup/loader_files.h"

#include <QList>
#include <QPair>
#include <QStringList>

namespace vxt::loader {

namespace {

const QString CrLf = QStringLiteral("\r\n");

QString withoutSpaces(QString text)
{
    return text.remove(QLatin1Char(' '));
}

} // namespace

bool DoVerifyUpdate_http_conf(const QString &httpConfPath, const QString &appServBase,
                              const QString &documentRoot, const QString &port,
                              const QString &apacheMajor, const QString &apacheMinor,
                              const QString &phpMajor, const QString &serverAdmin,
                              const QString &serverAddress, const QString &logLevel,
                              bool applyWithoutAsking)
{
    return runLoaderRoutine(
        false,
        [](qint16 code, const QString &) {
            showLoaderMessage(QStringLiteral("ERROR_DoVerifyUpdate_http_conf : error_code=(")
                              + QString::number(code) + QLatin1Char(')'));
        },
        [&](qint16 &code) {
            code = 0;
            const QString mark = QStringLiteral("#----Updated by ") + ProductProfile().ProductModel
                + QLatin1Char('(') + DateDigitsText(Clock::now()) + QStringLiteral(")----");
            QStringList lines;
            if (toGETTextFile(httpConfPath, lines).isEmpty())
                throw Failure(QStringLiteral("53"), QStringLiteral("File not found"));

            QString root = appServBase;
            if (root.endsWith(QLatin1Char('/')) || root.endsWith(QLatin1Char('\\')))
                root.chop(1);
            const QList<QPair<QString, QString>> variables = {
                {QStringLiteral("CFG_AppServ_root"), root},
                {QStringLiteral("CFG_Apache_Listen"), port},
                {QStringLiteral("CFG_Apache_version_major"), apacheMajor},
                {QStringLiteral("CFG_Apache_version_minor"), apacheMinor},
                {QStringLiteral("CFG_Apache_php_version_major"), phpMajor},
                {QStringLiteral("CFG_Apache_ServerAdmin"), serverAdmin},
                {QStringLiteral("CFG_Apache_ServerAddress"), serverAddress},
                {QStringLiteral("CFG_Apache_LogLevel"), logLevel},
            };

            QStringList result;
            bool changed = false;
            // Keeps the line, or replaces it by the mark, its commented copy and the update.
            // The value is replaced only after the name (from valueStart): the same text
            // inside the name or "Define" must not turn the line into another directive.
            const auto offer = [&](const QString &line, qsizetype valueStart, const QString &name,
                                   const QString &current, const QString &wanted) {
                bool update = applyWithoutAsking;
                if (!update) {
                    const Prompt::Answer answer = prompt().ask(
                        QStringLiteral("DoVerifyUpdate_http_conf"),
                        QStringLiteral("Mismatched Apache configuration {") + name
                            + QStringLiteral("} !") + CrLf + QStringLiteral("Current : ") + current
                            + CrLf + QStringLiteral("New  : ") + wanted + CrLf
                            + QStringLiteral(
                                "Please click [Yes] to update with new value. [No] to continue."),
                        {Prompt::Answer::Yes, Prompt::Answer::No}, Prompt::Answer::No);
                    update = answer == Prompt::Answer::Yes;
                }
                if (!update) {
                    result.append(line);
                    return;
                }
                QString value = line.mid(valueStart);
                if (!current.isEmpty())
                    value.replace(current, wanted);
                const QString updated = line.left(valueStart) + value;
                result.append(mark);
                result.append(QLatin1Char('#') + line);
                result.append(updated);
                changed = true;
            };

            for (qsizetype i = 0; i < lines.size(); ++i) {
                code = static_cast<qint16>(10000 + std::min<qsizetype>(i, 22767));
                const QString &line = lines[i];
                QString leading = line;
                while (leading.startsWith(QLatin1Char(' ')))
                    leading.remove(0, 1);
                if (leading.startsWith(QLatin1Char('#'))) {
                    result.append(line);
                    continue;
                }
                const qsizetype define = line.indexOf(QLatin1String("Define"));
                if (define >= 0) {
                    bool decided = false;
                    for (const auto &[name, wanted] : variables) {
                        const qsizetype at = line.indexOf(name, define);
                        if (at < 0 || (at >= 2 && line.mid(at - 2, 2) == QLatin1String("${")))
                            continue;
                        const QString current = TabsToSpacesTrim(line.mid(at + name.size()));
                        if (current == wanted)
                            result.append(line);
                        else
                            offer(line, at + name.size(), name, current, wanted);
                        decided = true;
                        break;
                    }
                    if (!decided)
                        result.append(line);
                    continue;
                }
                QString bare = withoutSpaces(line);
                bare.remove(QLatin1Char('\t'));
                if (bare.isEmpty()) {
                    result.append(line);
                    continue;
                }
                const qsizetype docRoot = line.indexOf(QLatin1String("DocumentRoot"));
                if (docRoot >= 0 && (docRoot == 0 || line.at(docRoot - 1) != QLatin1Char('_'))) {
                    const QString current = TabsToSpacesTrim(line.mid(docRoot + 12));
                    const QString wanted = QLatin1Char('"') + documentRoot + QLatin1Char('"');
                    QString a = current, b = wanted;
                    a.replace(QLatin1Char('\\'), QLatin1Char('/'));
                    b.replace(QLatin1Char('\\'), QLatin1Char('/'));
                    if (!current.contains(QLatin1String("${CFG_Apache_DocumentRoot}")) && a != b)
                        offer(line, docRoot + 12, QStringLiteral("DocumentRoot"), current, wanted);
                    else
                        result.append(line);
                    continue;
                }
                const qsizetype listen = line.indexOf(QLatin1String("Listen"));
                if (listen >= 0 && (listen == 0 || line.at(listen - 1) != QLatin1Char('_'))) {
                    const QString current = TabsToSpacesTrim(line.mid(listen + 6));
                    const QString wanted = QLatin1Char('"') + port + QLatin1Char('"');
                    QString a = current, b = wanted;
                    a.remove(QLatin1Char('"'));
                    b.remove(QLatin1Char('"'));
                    if (!current.contains(QLatin1String("${CFG_Apache_Listen}")) && a != b)
                        offer(line, listen + 6, QStringLiteral("Listen"), current, wanted);
                    else
                        result.append(line);
                    continue;
                }
                result.append(line);
            }
            if (!changed)
                return true;
            code = 20000;
            if (toSETTextFile(httpConfPath, result, 2).isEmpty()) {
                showLoaderMessage(QStringLiteral("ERROR_DoVerifyUpdate_http_conf : error_code=(")
                                  + QString::number(code) + QLatin1Char(')'));
                return false;
            }
            return true;
        });
}

} // namespace vxt::loader
