#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace vxt::loader {

// The digest that the default administrator's row gets (32 upper-case hexadecimal digits, the
// form the manager keeps user passwords in). A setting: Config.ini [DATABASE_CFG]
// default_admin_digest (either case, kept upper-case), this value when the key is missing or
// not such a digest (said once in the error log).
inline const QString ShippedAdminPasswordDigest
    = QStringLiteral("3B0E81D46C2A95F7E14D08B3C6A29E51");
QString defaultAdminPasswordDigest(const QString &configPath);

// The starting rows of the system tables, as statements that leave an existing row (by its
// key) untouched: status, users, backup setting, SMTP server, recipients.
QStringList defaultRowStatements(const QString &model, const QString &buildCode,
                                 const QString &adminDigest, const QString &programFolder,
                                 const QString &timeStamp);

// The five user rows (id, enable, user, digest, created, date), the administrator's first.
QList<QStringList> defaultUserRows(const QString &adminDigest);
// The statements that give the rows of a user table just built from the schema template the
// values of the default rows (the template's own rows carry a literal digest and the time of
// creation).
QStringList defaultUserRowUpdates(const QString &adminDigest);

// Writes them on the product's connection of the record element. False at the first failure
// (after two boxes: the step reached and the statement, its literals masked where it holds
// the digest); the rows written before it stay.
bool DoDB_InitialTables(qint16 index);

} // namespace vxt::loader
