// The request queue the web front end fills: taking waiting rows, their output, ageing.
#include "foundation/system_state.h"
#include "store/synchronous_commit.h"
#include "store/u_database.h"

namespace vxt {

using namespace Qt::StringLiterals;

namespace {

constexpr auto tb_Request = "tb_Request"_L1;

// A Timeout text as a whole number; false for anything else (blanks around it allowed).
bool wholeNumber(const QString &text, qint64 &value)
{
    bool ok = false;
    value = text.trimmed().toLongLong(&ok, 10);
    return ok;
}

} // namespace

void U_Database::ToGET_UserRequest(QStringList &M_RequestList)
{
    // The intake runs every second: the rows kept while the connection was gone go first,
    // and nothing is taken before the database answers.
    if (!writeKeptRows())
        return;
    quietly([&] {
        // A take that a server crash lost would hand the request out a second time.
        DurableCommits durable(connection());
        DbRowSet &rows = openRowSet(
            "SELECT "_L1 + quoted(u"RequestID") + ", "_L1 + quoted(u"UserID") + ", "_L1
            + quoted(u"Input") + " FROM "_L1 + quoted(tb_Request) + " WHERE "_L1 + quoted(u"Status")
            + " = '1' ORDER BY "_L1 + quoted(u"LastDateModified") + " ASC "_L1);
        const QString take = "UPDATE "_L1 + quoted(tb_Request) + " SET "_L1 + quoted(u"Status")
            + " = '0' WHERE "_L1 + quoted(u"RequestID") + " = ? AND "_L1 + quoted(u"Status")
            + " = '1' "_L1;
        const QString &separator = systemState().GS;
        for (; !rows.atEnd(); rows.moveNext()) {
            const QString requestId = columnText(rows, "RequestID"_L1);
            // A row the front end left without a user or an input is taken with empty texts:
            // failing on it would hold back every newer request for good.
            const QString item = requestId + separator + rows.value(u"UserID"_s) + separator
                + rows.value(u"Input"_s);
            // Queued only once this call has taken it: a row another taker got first, or one
            // whose mark failed, is not handled twice.
            durable.require();
            if (execute(take, {bindable(requestId)}) == 1)
                M_RequestList.append(item);
        }
        closeRowSet();
    });
}

void U_Database::ToDEL_UserRequest()
{
    quietly([&] {
        DurableCommits durable(connection());
        DbRowSet &rows = openRowSet("SELECT "_L1 + quoted(u"RequestID") + ", "_L1
                                    + quoted(u"Timeout") + " FROM "_L1 + quoted(tb_Request)
                                    + " WHERE "_L1 + quoted(u"Status") + " = '0' "_L1);
        // A row changes only when it is still as it was read.
        const QString unchanged = " WHERE "_L1 + quoted(u"RequestID") + " = ? AND "_L1
            + quoted(u"Status") + " = '0' AND "_L1 + quoted(u"Timeout") + " = ? "_L1;
        const QString remove = "DELETE FROM "_L1 + quoted(tb_Request) + unchanged;
        const QString age = "UPDATE "_L1 + quoted(tb_Request) + " SET "_L1 + quoted(u"Timeout")
            + " = ?"_L1 + unchanged;
        for (; !rows.atEnd(); rows.moveNext()) {
            // A Timeout that is no whole number leaves its row alone; the others still age.
            if (rows.isNull(u"Timeout"_s))
                continue;
            const QString timeout = rows.value(u"Timeout"_s);
            qint64 passes = 0;
            if (!wholeNumber(timeout, passes))
                continue;
            const QString requestId = columnText(rows, "RequestID"_L1);
            durable.require();
            if (passes > 2)
                execute(remove, {bindable(requestId), bindable(timeout)});
            else
                execute(age,
                        {bindable(QString::number(passes + 1)), bindable(requestId),
                         bindable(timeout)});
        }
        closeRowSet();
    });
}

void U_Database::ToSET_UserRequest_RequestID(const QString &M_RequestID, const QString &M_Output)
{
    // Failures reach the report handler.
    QString output = M_Output;
    output.replace(u'\\', "#SL"_L1);
    // The front end waits for this output: it outlives a server crash once written.
    DurableCommits durable(connection());
    durable.require();
    updateColumn(tb_Request, "Output"_L1, output, "RequestID"_L1, M_RequestID);
}

void U_Database::ToDEL_UserRequestALL()
{
    quietly([&] {
        DurableCommits durable(connection());
        durable.require();
        execute("DELETE FROM "_L1 + quoted(tb_Request) + u' ');
    });
}

} // namespace vxt
