#pragma once

#include <QString>
#include <QtGlobal>

namespace vxt {

// An EC box's enable flags, one character per unit at positions 1 to 20: inside sensors 1 to
// 10 (7 to 10 the doors), PDUs 1 to 4, fan units 1 to 4, Lamp 1 and Lamp 2. "1" enabled, "0"
// disabled, "-" not read yet; a lamp flag from a request may also hold a lamp code "2" or "3".

// The flags of one box as the model holds them, joined; "" after a level out of range.
QString ToGET_MFSettingStr_20Char(qint16 M_GroupLevel, qint16 M_MFLevel);

// The box's 12-character enable mask from the model; twelve "0" while the box itself is not
// enabled; "" after a level out of range.
QString ToGET_MFCurrentSetting(qint16 M_GroupLevel, qint16 M_MFLevel);

// The 12-character enable mask of a flag string (the lamps have no place in it).
QString ToChange_MFSettingStr(const QString &M_Str);

// The 16-character mask that the enable command "0x17M" carries, lamps included.
QString ToChange_MFSettingStr_2nd(const QString &M_Str);

// The character at a 1-based position, "" beyond the end. Throws "Invalid procedure call or
// argument" for a position below 1.
QString settingFlagAt(const QString &flags, int position);

} // namespace vxt
