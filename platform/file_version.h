#pragma once

#include <QHash>
#include <QString>

namespace vxt {

// The version of an installed program, as the system reads it off an executable. Linux
// executables carry no version resource: the components the loader manages (the web server,
// the scripting engine, the database server) tell their version when asked with their own
// option; any other program has none here and is never run.
class FileVersionQuery
{
public:
    virtual ~FileVersionQuery() = default;
    // The dotted version ("2.4.57"), or the empty text when the file has none.
    virtual QString version(const QString &path) = 0;
};

// Runs a known component's executable (httpd, apache2, php, pg_ctl, postgres) as an
// argument vector with its version option, for at most a few seconds, and takes the first
// dotted number of its output.
class ComponentVersionQuery : public FileVersionQuery
{
public:
    QString version(const QString &path) override;
};

// Fixed versions by path (tests); a path not listed has none.
class FakeFileVersionQuery : public FileVersionQuery
{
public:
    QString version(const QString &path) override { return versions.value(path); }
    QHash<QString, QString> versions;
};

// The first dotted number of up to four parts in the text ("Apache/2.4.57 (Unix)" gives
// "2.4.57"); empty when there is none.
QString firstDottedVersion(const QString &text);

// The query in use; the component one unless another is installed.
FileVersionQuery &fileVersionQuery();
// Installs a query (not owned); nullptr goes back to the component one.
void setFileVersionQuery(FileVersionQuery *replacement);

} // namespace vxt
