#include "foundation/system_state.h"
#include "link/device_request_entry.h"

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

using namespace vxt;

// The entry splits as a split on the separator cuts it; a field read in place is the field of
// the split entry; a field the entry lacks is a null view.
TEST(RequestEntryFields, AFieldReadInPlaceIsTheFieldOfTheSplitEntry)
{
    const QString rs = systemState().RS;
    const QStringList entries = {
        joinRequestEntry({"P1", "U1", "0x25F", "03", "01", "", "v", "0", "FFS0103"}),
        joinRequestEntry({"", "", "1T20W", "07", "02", "", "", "", ""}),
        QStringLiteral("0x01M") + rs + QStringLiteral("05"),
        rs + rs,
        QString(),
        QStringLiteral("no separator"),
    };
    for (const QString &entry : entries) {
        const QStringList fields = splitRequestEntry(entry);
        EXPECT_EQ(fields, entry.split(rs)) << qPrintable(entry);
        for (int n = -1; n <= EntryFieldCount; ++n) {
            const QStringView view = entryFieldView(entry, n);
            EXPECT_EQ(view.toString(), entryField(fields, n)) << qPrintable(entry) << " " << n;
            if (n < 0 || n >= fields.size()) {
                EXPECT_TRUE(view.isNull()) << qPrintable(entry) << " " << n;
            }
        }
    }
}
