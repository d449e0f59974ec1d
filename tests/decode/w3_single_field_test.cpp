/*
 * Checks the reply that carries a PDU's configuration in a single field, first through the helpers
 * that split and cut reply text and then through the decoder. The decoder splits the body, cuts
 * field 0 into texts, stores them in the PDU record and only then checks them, so a refused reply
 * can still leave new texts behind. Success is -1 and sets the first ReplySeen flag; failure is 0
 * with an error line that names the step.
 */
#include "decode/w3_reply.h"
#include "decode/w3_single_field.h"
#include "tests/decode/w3_fixture.h"

namespace vxt {
namespace {

using test::W3Bytes;

const QString Source = QStringLiteral("ERROR_toUpdateData_H73PDUSingleField");

// Each error line ends in a number and a text. A refused value gives 0 with an empty text, while
// runtime failures bring their own, such as 9 or 13.
QString logLine(int step, const QString &message)
{
    return Source + QStringLiteral(" erro_code(%1) : ").arg(step) + message;
}

TEST(W3FieldSplitter, CutsTheBodyBetweenHeadAndTrailer)
{
    // The head has 11 tokens and the trailer 5, each of four characters: 44 + 20 = 64, which is
    // the shortest reply the splitter accepts.
    const QString head = QStringLiteral("<50><48><06><30><31><73><02><30><30><30><31>");
    const QString trailer = QStringLiteral("<30><30><03><0D><0A>");
    struct Case
    {
        const char *body;
        QStringList fields;
    };
    // A separator at the end still opens an empty field, while an empty body gives no field at
    // all.
    const Case cases[] = {
        {"<41><1F><42><43><1F><44>", {"<41>", "<42><43>", "<44>"}},
        {"<41><42>", {"<41><42>"}},
        {"<41><1F>", {"<41>", ""}},
        {"<1F><1F>", {"", "", ""}},
        // The separator is a whole token: a lower-case spelling is data.
        {"<41><1f><42>", {"<41><1f><42>"}},
        {"", {}},
    };
    for (const Case &c : cases) {
        // Kept in a named string because the loop reads the pieces as views, which must not
        // outlive the text they point to.
        const QString reply = head + QString::fromLatin1(c.body) + trailer;
        QStringList fields;
        for (const QStringView field : toSplit_H73PDUDataFields(reply))
            fields << field.toString();
        EXPECT_EQ(fields, c.fields) << c.body;
    }
}

// One character below 64 throws. Exactly 64 is valid and leaves an empty body, whatever the
// characters are.
TEST(W3FieldSplitter, ReplyShorterThanHeadAndTrailerFails)
{
    const QString tooShort(63, u'x');
    const QString none;
    const QString headAndTrailer(64, u'x');
    EXPECT_THROW(toSplit_H73PDUDataFields(tooShort), Failure);
    EXPECT_THROW(toSplit_H73PDUDataFields(none), Failure);
    EXPECT_TRUE(toSplit_H73PDUDataFields(headAndTrailer).isEmpty());
}

TEST(W3ReplyHelpers, AbsentRecordsAndPieces)
{
    // An absent record is its number followed by four <2D> tokens and nothing more. The second
    // argument is how many tokens the number takes, so a two-digit number fails with 1.
    EXPECT_TRUE(isW3AbsentRecord(QStringLiteral("<33><2D><2D><2D><2D>"), 1));
    EXPECT_FALSE(isW3AbsentRecord(QStringLiteral("<33><2D><2D><2D><2D><20>"), 1));
    EXPECT_FALSE(isW3AbsentRecord(QStringLiteral("<33><2D><2D><2D><2E>"), 1));
    EXPECT_TRUE(isW3AbsentRecord(QStringLiteral("<31><32><2D><2D><2D><2D>"), 2));
    EXPECT_FALSE(isW3AbsentRecord(QStringLiteral("<31><32><2D><2D><2D><2D>"), 1));

    // Zero widths give empty pieces; a short record gives short and empty pieces.
    EXPECT_EQ(cutW3Pieces(QStringLiteral("<41><42><43>"), {1, 0, 1, 2, 3}),
              (QStringList {"<41>", "", "<42>", "<43>", ""}));

    // Counts round up to the next class, so 17 gives 32 and 44 gives 48, and 65 to 72 give 72. The
    // 80 above the last class gives 48.
    const QString classes[][2]
        = {{"0", "0"},   {"1", "16"},  {"16", "16"}, {"17", "32"}, {"24", "32"},
           {"44", "48"}, {"64", "64"}, {"65", "72"}, {"72", "72"}, {"80", "48"}};
    for (const auto &c : classes)
        EXPECT_EQ(w3OutletClassText(w3Number(c[0])), c[1]) << c[0].toStdString();
}

class W3SingleField : public test::W3Test
{
protected:
    static QString reply(int pdu, const char *data, const char *reg = "0030")
    {
        return W3Bytes::reply(pdu, {W3Bytes::field0(reg, data, '0')});
    }
    qint16 decode(const QString &reply, const QString &scan = QStringLiteral("1"))
    {
        return toUpdateData_H73PDUSingleField(objects, G, B,
                                              entry(QStringLiteral("3T18W"), {}, {}, scan), reply);
    }
};

TEST_F(W3SingleField, ConfigurationOfTheIdentityReply)
{
    // Starts from an empty record, because this reply also has to build the PDU's ID.
    ResetPDU(G, B, U);
    PDURecord &pdu = pduRecord(G, B, U);
    pdu.OlderProtocol = 1;
    pdu.ManufacturingCode = QStringLiteral("AB12");
    pduCircuitRecord(G, B, U, 0).CircuitLabel = QStringLiteral("B1");

    // The body holds one field and no separator.
    ASSERT_EQ(decode(reply(U, "1324420863")), -1) << errorLine().toStdString();

    // The ten characters 1324420863 are cut without separators into layout 1, 3 phases, 2
    // circuits, 44 outlets, 208 volts and 63 amps.
    EXPECT_EQ(OutletLayoutCode(pdu), u"1");
    EXPECT_EQ(PhaseCount(pdu), u"3");
    EXPECT_EQ(CircuitCount(pdu), u"2");
    EXPECT_EQ(OutletCount(pdu), u"44");
    EXPECT_EQ(RatedVoltage(pdu), u"208");
    EXPECT_EQ(RatedCurrent(pdu), u"63");
    EXPECT_EQ(pdu.MFID, u"0304");
    EXPECT_EQ(pdu.PDULevel, u"02");
    // The ID joins MFID and PDULevel: 0304 and 02 give 030402.
    EXPECT_EQ(pdu.PDUID, u"030402");
    // Texts from before this reply are cleared, here the manufacturing code and the circuit label.
    EXPECT_EQ(pdu.ManufacturingCode, u"-");
    EXPECT_EQ(pduCircuitRecord(G, B, U, 0).CircuitLabel, u"-");
    EXPECT_EQ(pdu.OlderProtocol, 0);
    EXPECT_EQ(pdu.ReplySeen, (std::array<qint16, 4> {1, 0, 0, 0}));
    EXPECT_EQ(pdu.LastReplyTime, u"2024/03/07 14:05:09");
    // Nothing is a column: no row is written, no event, no request.
    EXPECT_EQ(rowCount(QStringLiteral("tb_PDU")), 0);
    EXPECT_EQ(eventCount(), 0);
    EXPECT_TRUE(link.deviceRequests(B).isEmpty());
    EXPECT_TRUE(errorLines().isEmpty());
}

// One and three phases pass, two do not. Six circuits pass, while none or seven are refused, and
// 73 outlets are too many. A short field fails at the current, which needs both characters.
TEST_F(W3SingleField, ChecksOfTheConfiguration)
{
    struct Case
    {
        const char *data;
        qint16 result;
        const char *message; // of the error line at step 3
    };
    const Case cases[] = {
        {"3164720863", -1, nullptr},
        {"1224420863", 0, "0, "}, // two phases
        {"1320020863", 0, "0, "}, // no outlet
        {"1327320863", 0, "0, "}, // 73 outlets
        {"4324420863", 0, "0, "}, // layout code 4
        {"1304420863", 0, "0, "}, // no circuit
        {"1374420863", 0, "0, "}, // 7 circuits
        {"13244208", 0, "0, "}, // no current
        {"132442086", 0, "0, "}, // current of one character
        {"X324420863", 0, "13, Type mismatch"},
        {"", 0, "13, Type mismatch"},
    };
    for (const Case &c : cases) {
        clearErrors();
        EXPECT_EQ(decode(reply(U, c.data)), c.result) << c.data;
        // An accepted case must also leave the log empty.
        if (c.message)
            EXPECT_EQ(errorLine(), logLine(3, QString::fromLatin1(c.message))) << c.data;
        else
            EXPECT_EQ(errorLine(), QString()) << c.data;
    }
}

// The texts are stored before they are checked, so a refused reply leaves its 2 phases and 44
// outlets in the record. Flag and reply time are set only after the checks.
TEST_F(W3SingleField, FailedCheckKeepsTheTextsAndSetsNoFlag)
{
    PDURecord &pdu = pduRecord(G, B, U);
    pdu.LastReplyTime = QStringLiteral("2024/03/06 14:05:09");
    EXPECT_EQ(decode(reply(U, "1224420863")), 0);
    EXPECT_EQ(PhaseCount(pdu), u"2");
    EXPECT_EQ(OutletCount(pdu), u"44");
    EXPECT_EQ(pdu.ReplySeen[0], 0);
    EXPECT_EQ(pdu.LastReplyTime, u"2024/03/06 14:05:09");
}

// The register is checked before anything is stored, so the record keeps its 24 outlets, unlike
// after a refused value.
TEST_F(W3SingleField, WrongRegisterIsRefused)
{
    EXPECT_EQ(decode(reply(U, "1324420863", "0031")), 0);
    EXPECT_EQ(errorLine(), logLine(3, QStringLiteral("0, ")));
    EXPECT_EQ(OutletCount(pduRecord(G, B, U)), u"24");
}

// A box has four PDUs, numbered 0 to 3. Number 4 fails at step 2, where its record is looked up,
// before the field is decoded.
TEST_F(W3SingleField, PDUAddressBeyondTheBoxFailsAtItsRecord)
{
    EXPECT_EQ(decode(reply(4, "1324420863")), 0);
    EXPECT_EQ(errorLine(), logLine(2, QStringLiteral("9, Subscript out of range")));

    clearErrors();
    EXPECT_EQ(decode(reply(3, "1324420863")), -1);
    EXPECT_EQ(OutletCount(pduRecord(G, B, 3)), u"44");
    EXPECT_EQ(pduRecord(G, B, 3).PDUID, u"030404");
}

TEST_F(W3SingleField, MalformedInputFailsAtItsStep)
{
    // An entry of eight fields.
    EXPECT_EQ(toUpdateData_H73PDUSingleField(
                  objects, G, B, QStringList(8, QString()).join(QChar(30)), reply(U, "1324420863")),
              0);
    // Only the step is compared, as the message is left open. The malformed entry is reported as
    // step 99, before the valid reply matters.
    EXPECT_TRUE(errorLine().startsWith(logLine(99, QString()))) << errorLine().toStdString();

    clearErrors();
    EXPECT_EQ(decode(QStringLiteral("<50><48><06>")), 0);
    // This text is shorter than head and trailer together, so the splitter throws and the failure
    // counts as step 1.
    EXPECT_TRUE(errorLine().startsWith(logLine(1, QString()))) << errorLine().toStdString();

    // An empty body: there is no field 0.
    clearErrors();
    EXPECT_EQ(decode(W3Bytes::reply(U, {})), 0);
    // Splitting succeeds with an empty list, so the failure comes only at step 3, when field 0 is
    // read.
    EXPECT_EQ(errorLine(), logLine(3, QStringLiteral("9, Subscript out of range")));
}

// The other tests of this fixture pass a scan flag of 1 by default; a 0 has to give the same
// record and queue nothing.
TEST_F(W3SingleField, ScanFlagDoesNotChangeTheDecoding)
{
    EXPECT_EQ(decode(reply(U, "1324420863"), QStringLiteral("0")), -1);
    EXPECT_EQ(OutletCount(pduRecord(G, B, U)), u"44");
    EXPECT_TRUE(link.deviceRequests(B).isEmpty());
}

} // namespace
} // namespace vxt
