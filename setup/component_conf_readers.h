#pragma once

#include <QString>
#include <QtGlobal>
#include <array>

namespace vxt::loader {

// Values found in the components' configuration files: the Define variables and a few
// directives of httpd.conf, and the settings of postgresql.conf.

struct ConfigPair
{
    QString name;
    QString value;
};

struct ConfigTable
{
    std::array<ConfigPair, 21> entries;
    qint16 last = -1; // the index of the last slot in use
};

// Names with their "${" and "}".
ConfigTable &ConfigVariables();
ConfigTable &ConfigDirectives();

// Both tables with their names and empty values.
bool InitConfigVariables();
// The Define value of every variable, from the given httpd.conf; a value not found is kept.
bool ReadConfigVariables(const QString &httpConfPath);
bool ReadConfigDirectives(const QString &httpConfPath);
QString GetConfigDirective(const QString &name);
QString GetExpandedConfigDirective(const QString &name);
// Replaces the variables of the table by their values, pass after pass, until no "${" is
// left or a pass changes nothing; a text that keeps growing is given back as it came.
QString ExpandConfigVariables(const QString &text);

// mode 0: a directive line; mode 1: a Define line. The value after the name, or "".
QString DoGet_http_conf(const QString &httpConfPath, const QString &name, qint16 mode);
// The value of "key = value # comment", or "".
QString DoGet_postgresql_conf(const QString &confPath, const QString &key);

// False for an empty line, a line of blanks and a comment; otherwise true and the line starts
// at its first character that is no blank.
bool GetActiveConfLine(QString &line);
QString TabsToSpacesTrim(const QString &text);

} // namespace vxt::loader
