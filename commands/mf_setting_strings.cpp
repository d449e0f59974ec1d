#include "commands/mf_setting_strings.h"

#include "commands/command_pipeline.h"
#include "foundation/device_model.h"
#include "foundation/hex_digits.h"
#include "foundation/procedure_boundary.h"
#include "platform/failure.h"

#include <functional>

namespace vxt {

namespace {

using FlagSource = std::function<QString(int position)>;

// Four flags, most significant first, as one digit; 0 stands for a constant "0" bit.
QString digit(const FlagSource &flag, std::initializer_list<int> positions)
{
    QString bits;
    for (const int position : positions)
        bits += position == 0 ? QStringLiteral("0") : flag(position);
    return BinNibbleToHexDigit(bits);
}

struct MaskDigits
{
    QString sensors56, doors, sensors34, sensors12, pdus, fanUnits;
};

// The digits in the order the box reads them back: characters 2, 4, 6, 9, 11, 12.
MaskDigits maskDigits(const FlagSource &flag, qint16 *step = nullptr)
{
    auto at = [&](qint16 s) {
        if (step)
            *step = s;
    };
    MaskDigits d;
    at(2);
    d.sensors56 = digit(flag, {0, 0, 6, 5});
    at(3);
    d.doors = digit(flag, {10, 9, 8, 7});
    at(4);
    d.sensors34 = digit(flag, {0, 0, 4, 3});
    at(5);
    d.sensors12 = digit(flag, {0, 0, 2, 1});
    at(6);
    d.pdus = digit(flag, {14, 13, 12, 11});
    at(7);
    d.fanUnits = digit(flag, {18, 17, 16, 15});
    at(8);
    return d;
}

QString twelveCharacters(const MaskDigits &d)
{
    return QStringLiteral("1") + d.sensors56 + QStringLiteral("0") + d.doors + QStringLiteral("0")
        + d.sensors34 + QStringLiteral("00") + d.sensors12 + QStringLiteral("0") + d.pdus
        + d.fanUnits;
}

FlagSource flagsOf(const QString &text)
{
    return [&text](int position) {
        return text.mid(position - 1, 1);
    };
}

QString describedString(const QString &M_Str, const QString &failure)
{
    return QStringLiteral("M_Str=") + M_Str + QStringLiteral(", (") + failure + QStringLiteral(")");
}

} // namespace

QString settingFlagAt(const QString &flags, int position)
{
    if (position < 1)
        throw Failure(QStringLiteral("5"), QStringLiteral("Invalid procedure call or argument"));
    return flags.mid(position - 1, 1);
}

QString ToGET_MFSettingStr_20Char(qint16 M_GroupLevel, qint16 M_MFLevel)
{
    return runProcedure(procedureSource(u"ToGET_MFSettingStr_20Char"), QString(),
                        [&](qint16 &step) {
                            step = 99;
                            checkLevelBound(M_GroupLevel, GroupCount);
                            checkLevelBound(M_MFLevel, BoxCount);
                            QString flags;
                            for (int s = 0; s < MFISensorCount; ++s)
                                flags += mfISensorRecord(M_GroupLevel, M_MFLevel, s).Enable;
                            for (int u = 0; u < UnitCount; ++u)
                                flags += pduRecord(M_GroupLevel, M_MFLevel, u).Enable;
                            for (int u = 0; u < UnitCount; ++u)
                                flags += fanUnitRecord(M_GroupLevel, M_MFLevel, u).Enable;
                            for (int lamp = 0; lamp < 2; ++lamp)
                                flags += mfOSensorRecord(M_GroupLevel, M_MFLevel, lamp).Enable;
                            return flags;
                        });
}

QString ToGET_MFCurrentSetting(qint16 M_GroupLevel, qint16 M_MFLevel)
{
    return runProcedure(procedureSource(u"ToGET_MFCurrentSetting"), QString(), [&](qint16 &step) {
        step = 99;
        checkLevelBound(M_GroupLevel, GroupCount);
        checkLevelBound(M_MFLevel, BoxCount);
        const QString &enable = mfRecord(M_GroupLevel, M_MFLevel).Enable;
        if (enable == u"-" || enable == u"0") {
            step = 1;
            return QString(12, QLatin1Char('0'));
        }
        const FlagSource model = [&](int position) -> QString {
            if (position <= MFISensorCount)
                return mfISensorRecord(M_GroupLevel, M_MFLevel, position - 1).Enable;
            if (position <= MFISensorCount + UnitCount)
                return pduRecord(M_GroupLevel, M_MFLevel, position - MFISensorCount - 1).Enable;
            return fanUnitRecord(M_GroupLevel, M_MFLevel, position - MFISensorCount - UnitCount - 1)
                .Enable;
        };
        return twelveCharacters(maskDigits(model, &step));
    });
}

QString ToChange_MFSettingStr(const QString &M_Str)
{
    return runDescribedProcedure(
        procedureSource(u"ToChange_MFSettingStr"), QString(),
        [&](const QString &failure) { return describedString(M_Str, failure); },
        [&](qint16 &step) {
            step = 99;
            return twelveCharacters(maskDigits(flagsOf(M_Str)));
        });
}

QString ToChange_MFSettingStr_2nd(const QString &M_Str)
{
    return runDescribedProcedure(
        procedureSource(u"ToChange_MFSettingStr_2nd"), QString(),
        [&](const QString &failure) { return describedString(M_Str, failure); },
        [&](qint16 &step) {
            step = 99;
            // Only "0" switches a lamp off; a missing lamp character counts as enabled.
            auto lampBit = [&](int position) {
                return M_Str.mid(position - 1, 1) == u"0" ? QStringLiteral("0")
                                                          : QStringLiteral("1");
            };
            const QString lamps
                = BinNibbleToHexDigit(QStringLiteral("00") + lampBit(20) + lampBit(19));
            const MaskDigits d = maskDigits(flagsOf(M_Str));
            return QStringLiteral("-") + d.sensors56 + QStringLiteral("-") + d.doors
                + QStringLiteral("-") + d.sensors34 + QStringLiteral("--") + d.sensors12
                + QStringLiteral("-") + d.pdus + d.fanUnits + lamps + QStringLiteral("---");
        });
}

} // namespace vxt
