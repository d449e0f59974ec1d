#pragma once

#include <QString>
#include <QtGlobal>

namespace vxt::loader {

// The constants of the product this loader prepares the machine for.
struct ProductProfileRecord
{
    QString DefaultDbPort;
    QString DefaultDbRole;
    QString DefaultDbRolePassword; // the role name in every profile
    QString DefaultDbName;
    QString ProductDisplayName;
    QString ProductCode; // also the name of the product's section in Config.ini
    QString ModelLabelPrefix;
    QString ProductModel;
    QString ProductBuildCode;
};

ProductProfileRecord &ProductProfile();

// 1 PLX, 2 HTQ, 4 VXT, anything else QMR.
void SelectProductProfile(qint16 number);
void SetProductProfile_QMR();
void SetProductProfile_PLX();
void SetProductProfile_HTQ();
void SetProductProfile_VXT();

// The version fields of the record element (the loader's own version, the profile's model,
// build code and name); an index but 0 or 1 throws vxt::IndexOutOfRange.
void SetAppVersionInfo(qint16 index);

// Splits a dotted version: up to four parts, missing ones empty.
void SplitVersion(const QString &text, QString &major, QString &minor, QString &revision,
                  QString &build);

// Recognises an installed component by its executable (its version and folder). False, with
// nothing changed, when the file is missing or tells no version.
bool DoCheck_ExeVersionFolder(const QString &exePath, QString &version, QString &major,
                              QString &minor, QString &revision, QString &build,
                              QString &modulePrefix, QString &folderName, QString &fileName,
                              QString &folderPath);

// Cuts an existing file's path into its name and its folder (ending with "/").
bool SplitExistingFilePath(const QString &path, QString &fileName, QString &folderPath);

// The components' base folder for a folder: the part up to its first "AppServ" folder (exact
// case), else the folder's parent; empty for the root.
QString GetAppServRootPath(const QString &path);

} // namespace vxt::loader
