#include "loader/product_profile.h"

#include "foundation/file_utilities.h"
#include "foundation/settings_record.h"
#include "loader/loader_config.h"
#include "loader/loader_paths.h"
#include "platform/path_text.h"

#include <QStringList>

namespace vxt::loader {

namespace {

void setProfile(const char *code, const char *displayName, const char *model, const char *buildCode)
{
    ProductProfileRecord &p = ProductProfile();
    p.ProductCode = QString::fromLatin1(code);
    p.ProductDisplayName = QString::fromLatin1(displayName);
    p.ProductModel = QString::fromLatin1(model);
    p.ProductBuildCode = QString::fromLatin1(buildCode);
    p.ModelLabelPrefix.clear();
    p.DefaultDbPort = QStringLiteral("5432");
    p.DefaultDbRole = p.ProductModel.toLower();
    p.DefaultDbRolePassword = p.DefaultDbRole;
    p.DefaultDbName = QStringLiteral("db_") + p.ProductModel;
}

} // namespace

ProductProfileRecord &ProductProfile()
{
    static ProductProfileRecord profile;
    return profile;
}

void SelectProductProfile(qint16 number)
{
    switch (number) {
    case 1:
        SetProductProfile_PLX();
        break;
    case 2:
        SetProductProfile_HTQ();
        break;
    case 4:
        SetProductProfile_VXT();
        break;
    default:
        SetProductProfile_QMR();
        break;
    }
}

void SetProductProfile_QMR()
{
    setProfile("QMR", "Tessaline Manager", "QMR-04", "K817T27");
}

void SetProductProfile_PLX()
{
    setProfile("PLX", "Tessaline Manager", "PLX-04", "K605T8");
}

void SetProductProfile_HTQ()
{
    setProfile("HTQ", "Brindlow Manager", "HTQ-04", "K606T4");
}

void SetProductProfile_VXT()
{
    setProfile("VXT", "Corvane Manager", "VXT-03", "K817T2");
}

void SetAppVersionInfo(qint16 index)
{
    LoaderConfigRecord &record = loaderConfig(index);
    const ProductProfileRecord &p = ProductProfile();
    record.AppVersion = programVersion();
    record.AppModel = p.ProductModel;
    record.AppBuildCode = p.ProductBuildCode;
    record.AppDisplayName = p.ProductDisplayName;
}

void SplitVersion(const QString &text, QString &major, QString &minor, QString &revision,
                  QString &build)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    const auto part = [&](qsizetype i) {
        return i < parts.size() ? parts[i] : QString();
    };
    major = parts.size() >= 2 ? part(0) : text;
    minor = parts.size() >= 2 ? part(1) : QString();
    revision = parts.size() >= 3 ? part(2) : QString();
    build = parts.size() >= 4 ? part(3) : QString();
}

bool DoCheck_ExeVersionFolder(const QString &exePath, QString &version, QString &major,
                              QString &minor, QString &revision, QString &build,
                              QString &modulePrefix, QString &folderName, QString &fileName,
                              QString &folderPath)
{
    try {
        const QString path = slashed(exePath);
        if (!FileExists(path))
            return false;
        const QString found = GetExeFileVersion(path);
        if (found.isEmpty())
            return false;
        version = found;
        SplitVersion(found, major, minor, revision, build);
        const QStringList parts = path.split(QLatin1Char('/'));
        if (parts.size() == 1)
            return true;
        fileName = parts.last();
        folderName = parts.at(parts.size() - 2);
        folderPath.clear();
        for (qsizetype i = 0; i + 1 < parts.size(); ++i)
            folderPath += parts[i] + QLatin1Char('/');
        const QString tail = major + QLatin1Char('.') + minor;
        if (folderName.endsWith(tail))
            modulePrefix = folderName.left(folderName.size() - tail.size());
        return true;
    } catch (...) {
        return false;
    }
}

bool SplitExistingFilePath(const QString &path, QString &fileName, QString &folderPath)
{
    try {
        const QString p = slashed(path);
        if (!FileExists(p))
            return false;
        const QStringList parts = p.split(QLatin1Char('/'));
        if (parts.size() == 1)
            return false;
        QString folder;
        for (qsizetype i = 0; i + 1 < parts.size(); ++i)
            folder += parts[i] + QLatin1Char('/');
        fileName = parts.last();
        folderPath = folder;
        return !folderPath.isEmpty();
    } catch (...) {
        return false;
    }
}

QString GetAppServRootPath(const QString &path)
{
    try {
        QString p = slashed(path);
        if (!p.endsWith(QLatin1Char('/')))
            p += QLatin1Char('/');
        const QStringList parts = p.split(QLatin1Char('/'));
        if (parts.size() < 3)
            return {};
        QString root;
        for (const QString &part : parts) {
            root += part + QLatin1Char('/');
            if (part == QLatin1String("AppServ"))
                return root;
        }
        root.clear();
        for (qsizetype i = 0; i + 2 < parts.size(); ++i)
            root += parts[i] + QLatin1Char('/');
        return root;
    } catch (...) {
        return {};
    }
}

} // namespace vxt::loader
