#include "reports/report_files.h"

#include "foundation/date_text.h"
#include "foundation/file_utilities.h"
#include "foundation/settings_record.h"
#include "foundation/system_state.h"
#include "platform/clock.h"
#include "platform/prompt.h"
#include "reports/backup_tree.h"

#include <QStringList>

namespace vxt {

using namespace Qt::StringLiterals;

namespace {

struct NameRule
{
    qint16 category;
    QLatin1StringView prefix;
    bool withBox;
    bool withOutlet;
};

constexpr NameRule nameRules[] = {
    {21, "PDULog_"_L1, true, false},
    {22, "PDUkWhLog_"_L1, true, false},
    {23, "PDUOutletLog_"_L1, true, true},
    {24, "PDUOutletkWhLog_"_L1, true, true},
    {25, "PDUSensorLog_"_L1, true, false},
    {26, "ECBoxLog_"_L1, false, false},
    {27, "ECBoxTHLog_"_L1, false, false},
    {28, "FanUnitLog_"_L1, true, false},
    {29, "FanUnitFanLog_"_L1, true, false},
    {30, "DoorLog_"_L1, false, false},
    {31, "63APDUOutletkWhLog_"_L1, true, true},
    {32, "63APDUOutletLog_"_L1, true, true},
    {33, "63APDUkWhLog_"_L1, true, false},
    {34, "63APDULog_"_L1, true, false},
    {35, "3PHPDUOutletkWhLog_"_L1, true, true},
    {36, "3PHPDUOutletLog_"_L1, true, true},
    {37, "3PHPDUkWhLog_"_L1, true, false},
    {38, "3PHPDULog_"_L1, true, false},
    {39, "DeviceEvent_"_L1, false, false},
};

const NameRule *nameRuleOf(qint16 category)
{
    for (const NameRule &rule : nameRules)
        if (rule.category == category)
            return &rule;
    return nullptr;
}

QString webSiteFolder()
{
    return systemState().ApacheWebPath + currentSettings().Version.ModelCode + u'/';
}

void addPDUHead(QStringList &t)
{
    t << u"Date"_s << u"Time"_s << u"PDU level"_s << u"Model"_s << u"Location"_s << u"Status"_s;
}

void addBoxHead(QStringList &t)
{
    t << u"Date"_s << u"Time"_s << u"Box level"_s << u"Location"_s << u"Status"_s;
}

void addFanHead(QStringList &t)
{
    t << u"Date"_s << u"Time"_s << u"Fan level"_s << u"Name"_s << u"Location"_s << u"Status"_s;
}

void addOutletTitles(QStringList &t)
{
    t << u"Outlet name"_s << u"Outlet status"_s << u"Outlet load amp."_s << u"Outlet alarm amp."_s
      << u"Outlet rising alert amp."_s << u"Outlet low alert amp."_s << u"kWh"_s << u"kVA"_s;
}

void addBankTitles(QStringList &t, int banks)
{
    for (int n = 1; n <= banks; ++n) {
        const QString bank = "Bank"_L1 + QString::number(n);
        for (const char *title : {" Status", " Max. amp.", " Load amp.", " Alarm amp.",
                                  " Rising alert amp.", " Low alert amp.", " kWh", " kVA"})
            t << bank + QLatin1StringView(title);
    }
    t << u"Total Load amp."_s << u"Total kWh"_s;
}

void addSensorTitles(QStringList &t, const QString &sensor, bool withStatus)
{
    if (withStatus)
        t << sensor + " Status"_L1;
    else
        t << sensor + " Location"_L1;
    for (const char *title : {" Temp. reading", " Temp. alarm", " Temp. rising alert",
                              " Humid. reading", " Humid. alarm", " Humid. rising alert"})
        t << sensor + QLatin1StringView(title);
}

} // namespace

QString reportsRoot()
{
    return webSiteFolder() + "Temp/"_L1;
}

QString reportFolder()
{
    return reportsRoot() + Clock::now().toString(u"yyyyMMdd"_s) + u'/';
}

QString toInitialReportOutputFilePath(qint16 cat_index, const QString &M_GroupLevel,
                                      const QString &M_MFLevel, const QString &M_OutletLevel,
                                      QString &T_CSVPath, QString &T_CSVName)
{
    const NameRule *rule = nameRuleOf(cat_index);
    if (!rule)
        return {};
    // The texts come from a request: only digits may become part of the file name, so the
    // name cannot leave the report folder.
    if (!isLevelText(M_GroupLevel) || (rule->withBox && !isLevelText(M_MFLevel))
        || (rule->withOutlet && !isLevelText(M_OutletLevel)))
        return {};
    QString name = rule->prefix + "MasterIPGroup"_L1 + M_GroupLevel;
    if (rule->withBox)
        name += "_BoxLevel"_L1 + M_MFLevel;
    if (rule->withOutlet)
        name += "_Outlet"_L1 + M_OutletLevel;
    T_CSVName = name + ".csv"_L1;
    T_CSVPath = reportFolder();
    DeleteFileOrFolder(T_CSVPath + T_CSVName, reportsRoot(), DeleteTarget::File);
    MakeFolderTree(T_CSVPath);
    return T_CSVPath + T_CSVName;
}

QString toInitialReportFirstLineTitle(const CircuitLabelSetArray &labels, qint16 cat_index,
                                      qint16 &col_size)
{
    QStringList t;
    switch (cat_index) {
    case 21:
        addPDUHead(t);
        for (int circuit : {0, 1})
            for (const char *title : {" max. amp.", " load amp.", " alarm amp.",
                                      " rising alert amp.", " low alert amp.", " kWh"})
                t << labels[0][circuit] + QLatin1StringView(title);
        t << u"Total load amp."_s << u"Total kWh"_s;
        break;
    case 22:
        addPDUHead(t);
        t << labels[0][0] + " kWh"_L1 << labels[0][1] + " kWh"_L1 << u"Total kWh"_s;
        break;
    case 23:
    case 32:
    case 36:
        addPDUHead(t);
        addOutletTitles(t);
        break;
    case 24:
    case 31:
    case 35:
        addPDUHead(t);
        t << u"Outlet kWh"_s;
        break;
    case 25:
        addPDUHead(t);
        addSensorTitles(t, u"TH01"_s, false);
        addSensorTitles(t, u"TH02"_s, false);
        break;
    case 26:
        addBoxHead(t);
        t << u"T / TH 1"_s << u"T / TH 2"_s << u"Smoke / Shock 1"_s << u"Smoke / Shock 2"_s
          << u"Water 1"_s << u"Water 2"_s << u"Lamp 1"_s << u"Lamp 2"_s;
        break;
    case 27:
        addBoxHead(t);
        addSensorTitles(t, u"T / TH 1"_s, true);
        addSensorTitles(t, u"T / TH 2"_s, true);
        break;
    case 28:
        addFanHead(t);
        t << u"No. of fan"_s << u"CFM"_s << u"Temp. sensor reading ( Celsius )"_s
          << u"Temp. sensor alarm ( Celsius )"_s << u"Temp. sensor rising alert ( Celsius )"_s;
        break;
    case 29:
        addFanHead(t);
        t << u"Fan status"_s;
        break;
    case 30:
        addBoxHead(t);
        for (int door = 1; door <= 4; ++door) {
            const QString d = u'D' + QString::number(door);
            t << d + " location"_L1 << d + " status"_L1;
        }
        break;
    case 33:
        addPDUHead(t);
        for (int bank = 0; bank < 4; ++bank)
            t << labels[1][bank] + " kWh"_L1;
        t << u"Total kWh"_s;
        break;
    case 34:
        addPDUHead(t);
        addBankTitles(t, 4);
        break;
    case 37:
        addPDUHead(t);
        for (int bank = 1; bank <= 6; ++bank)
            t << "Bank"_L1 + QString::number(bank) + " kWh"_L1;
        t << u"Total kWh"_s;
        break;
    case 38:
        addPDUHead(t);
        addBankTitles(t, 6);
        break;
    case 39:
        t << u"Date"_s << u"Time"_s << u"Event"_s << u"Description"_s;
        break;
    default:
        prompt().message(u"VXT"_s, u"ERROR!!!"_s);
        return {};
    }
    col_size = qint16(t.size() - 1);
    return t.join(u',');
}

} // namespace vxt
