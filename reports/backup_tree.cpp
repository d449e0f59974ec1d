/*
 * Builds the path of a log backup file purely as text, without touching the disk. The pieces join
 * by plain concatenation: root, then day folder, then the file part, where the first two end in
 * "/" and the last does not start with one.
 */
#include "reports/backup_tree.h"

#include "store/backup_setting_record.h"

namespace vxt {

using namespace Qt::StringLiterals;

QString backupRootFolder(const QString &backupPath)
{
    // The stored text decides where the folder lands: "C:\Logs\" gives "C:/Logs/VXT_Backup/",
    // while "C:\Logs" gives "C:/LogsVXT_Backup/".
    QString root = backupPath;
    root.replace(u'\\', u'/');
    return root + "VXT_Backup/"_L1;
}

QString backupRootFolder()
{
    return backupRootFolder(backupSettingRecord().Path);
}

QString backupDayFolder(const QString &root, int year, int month, int day, const QString &groupText)
{
    return root + "Year_"_L1 + QString::number(year) + "/Month_"_L1
        + lastTwoDigits(QString::number(month)) + "/Date_"_L1 + lastTwoDigits(QString::number(day))
        + "/MasterIPGroup_"_L1 + groupText + u'/';
}

QString backupFileBelowDayFolder(const QString &mode, int box, int unit, int item)
{
    const QString bb = twoDigitLevel(box);
    const QString uu = twoDigitLevel(unit);
    const QString nn = twoDigitLevel(item);
    if (mode == "MFLog"_L1 || mode == "DoorLog"_L1)
        return mode + "/Box_level_"_L1 + bb + ".csv"_L1;
    if (mode == "PDULog"_L1 || mode == "PDUkWhLog"_L1 || mode == "63APDULog"_L1
        || mode == "63APDUkWhLog"_L1 || mode == "3PHPDULog"_L1 || mode == "3PHPDUkWhLog"_L1
        || mode == "PDUSensorLog"_L1)
        return "Box_"_L1 + bb + u'/' + mode + "/PDU_level_"_L1 + uu + ".csv"_L1;
    if (mode == "PDUOutletLog"_L1 || mode == "63APDUOutletLog"_L1 || mode == "3PHPDUOutletLog"_L1)
        return "Box_"_L1 + bb + "/PDU_"_L1 + uu + u'/' + mode + "/Outlet_level_"_L1 + nn
            + ".csv"_L1;
    if (mode == "FanUnitLog"_L1)
        return "Box_"_L1 + bb + u'/' + mode + "/FanUnit_level_"_L1 + uu + ".csv"_L1;
    if (mode == "FanUnitFanLog"_L1)
        return "Box_"_L1 + bb + "/FanUnit_"_L1 + uu + u'/' + mode + "/Fan_level_"_L1 + nn
            + ".csv"_L1;
    if (mode == "DeviceEvent"_L1)
        return u"DeviceEvent.csv"_s;
    // Appended to a day folder, this empty result leaves a path ending in "/", so a new log kind
    // needs its own branch above.
    return {};
}

bool isLevelText(const QString &text)
{
    if (text.isEmpty())
        return false;
    // Comparing with '0' to '9' also refuses digits of other scripts, signs, dots and separators.
    for (const QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

QStringList splitFields(const QString &line)
{
    // Splitting an empty string would give one empty field; "a,,b" gives three, the middle one
    // empty.
    if (line.isEmpty())
        return {};
    return line.split(u',');
}

} // namespace vxt
