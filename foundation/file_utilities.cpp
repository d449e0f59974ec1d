/*
 * Gives the program one set of calls for files, services, child processes and windows, passing the
 * work to the platform layer. What is decided here is how a service's folder is cut out of its
 * definition, how often a started program is polled, and when closing windows is given up.
 */
#include "foundation/file_utilities.h"

#include "platform/process_wait.h"
#include "platform/program_windows.h"
#include "platform/service_catalog.h"
#include "platform/system_folders.h"
#include "platform/url_opener.h"

#include <QCoreApplication>
#include <QThread>

namespace vxt {

namespace {
// Shared by both waiting calls, so a change applies to each wait started afterwards.
int pollInterval = 1000;
} // namespace

void CopyFolderContents(const QString &sourceFolder, const QString &destinationFolder)
{
    copyFolderContentsInto(sourceFolder, destinationFolder);
}

void CopyFileTo(const QString &source, const QString &destination)
{
    copyPathTo(source, destination);
}

bool DeleteFileOrFolder(const QString &path, const QString &confiningFolder, DeleteTarget target)
{
    return deleteConfined(path, confiningFolder, target);
}

bool FileExists(const QString &path)
{
    return regularFileExists(path);
}

void MakeFolderTree(const QString &path)
{
    makeFolderTree(path);
}

qint32 GetFreeDiskSpace(const QString &path)
{
    // Answers yes or no as 1 or 0, not an amount of space.
    return canQueryFreeSpace(path) ? 1 : 0;
}

bool IsServiceInstalled(const QString &programName, QString &folder)
{
    folder.clear();
    if (programName.isEmpty())
        return false;
    const std::optional<QList<ServiceUnit>> units = serviceCatalog().units();
    // A catalog that cannot be read gives the same answer as one without a match.
    if (!units)
        return false;
    for (const ServiceUnit &unit : *units) {
        bool matched = false;
        for (const QString &value : unit.values) {
            if (!value.contains(programName))
                continue;
            QString text = value;
            text.remove(QLatin1Char('"'));
            const qsizetype at = text.indexOf(programName);
            if (at < 0)
                continue; // the name was split by a quote
            // For "progd", the value "/opt/app/progd" --run becomes /opt/app/progd here, and the
            // next step leaves /opt/app.
            text.truncate(at + programName.size());
            // The part from the last "/" on goes, and with it every other copy of that part.
            const qsizetype slash = text.lastIndexOf(QLatin1Char('/'));
            if (slash >= 0)
                text.remove(text.mid(slash));
            folder = text; // a later match of the same unit wins
            matched = true;
        }
        if (matched)
            return true;
    }
    return false;
}

QString GetSpecialFolderPath(qint32 folderId)
{
    return specialFolderPath(folderId);
}

bool ShellAndWait(const QStringList &argv)
{
    // The same limit ShellAndWaitSeconds has for n = 600.
    return startAndWait(argv, 601, pollInterval);
}

bool ShellAndWaitSeconds(const QStringList &argv, qint16 n)
{
    return startAndWait(argv, int(n) + 1, pollInterval);
}

void setShellPollInterval(int milliseconds)
{
    pollInterval = milliseconds;
}

bool OpenURL(const QString &address)
{
    QString target = address;
    if (!target.contains(QStringLiteral("://")))
        target.prepend(QStringLiteral("http://"));
    try {
        return urlOpener().open(target);
    } catch (...) {
        return false;
    }
}

void UnloadOtherForms(const QString &windowNameToKeep)
{
    // Passes repeat because closing one window can open others or let a refusing one close.
    for (;;) {
        bool closedAny = false;
        for (ProgramWindow *window : openWindows()) {
            // A window closed by another one's closing is gone already.
            if (!isWindowOpen(window) || window->windowName() == windowNameToKeep)
                continue;
            try {
                window->closeWindow();
            } catch (...) {
                // a window that fails to close stays open
            }
            // Asked again after the attempt, since a window may stay open without throwing.
            closedAny = closedAny || !isWindowOpen(window);
        }
        qsizetype others = 0;
        for (const ProgramWindow *window : openWindows())
            if (window->windowName() != windowNameToKeep)
                ++others;
        // A pass that closed nothing would be repeated for ever: give up instead.
        if (others == 0 || !closedAny)
            return;
    }
}

void YieldAndSleep(qint32 milliseconds)
{
    if (milliseconds == -1)
        return;
    // Handlers run inside this call, so state the caller relies on may have changed when it
    // returns. With 0 there is no sleep; a positive time blocks the thread.
    QCoreApplication::processEvents();
    if (milliseconds > 0)
        QThread::msleep(static_cast<unsigned long>(milliseconds));
}

} // namespace vxt
