// A hostile Config.ini or schema template: the manager's settings reads, the key reader with
// small buffers, the text file reader and a key written into the file and read back.
#include "foundation/ini_text_file.h"
#include "foundation/settings_record.h"
#include "fuzz/fuzz_support.h"
#include "platform/failure.h"
#include "platform/profile_string.h"
#include "schema/schema_template.h"

#include <QFile>
#include <QStringList>

using namespace vxt;

namespace {

// The section and key names the file itself holds, so the reader meets its own lines.
void namesIn(const QString &text, QStringList &sections, QStringList &keys)
{
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        const QString t = line.trimmed();
        // A few of each: every lookup reads the whole file.
        if (t.startsWith(QLatin1Char('[')) && sections.size() < 3)
            sections << t.mid(1, t.indexOf(QLatin1Char(']')) - 1);
        else if (t.contains(QLatin1Char('=')) && keys.size() < 3)
            keys << t.left(t.indexOf(QLatin1Char('='))).trimmed();
        if (sections.size() >= 3 && keys.size() >= 3)
            break;
    }
    sections << QStringLiteral("DEBUG_CFG") << QStringLiteral("DATABASE_CFG");
    keys << QStringLiteral("SQL_CREATE");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::startApplication();
    fuzz::InputReader in(data, size);
    const int bufferChoice = in.byte();
    const int bufferSize = bufferChoice == 255 ? SchemaTemplateBufferSize : bufferChoice;
    const QByteArray content = in.rest();
    const QString path = fuzz::processFolder() + QStringLiteral("Config.ini");
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            fuzz::fault(QStringLiteral("cannot write ") + path);
        file.write(content);
    }

    resetSettingsRecords();
    DoRead_DEBUG_CFG(path, 0);
    DoRead_DB_CFG(path, 0);

    QStringList sections, keys;
    namesIn(QString::fromLatin1(content), sections, keys);
    for (const QString &section : sections) {
        for (const QString &key : keys) {
            QString value;
            QString failure;
            toGETIniFile(section, key, value, path, bufferSize, &failure);
            if (failure.isEmpty() && value != IniMissingValue
                && value.size() > qMax(bufferSize - 1, 0))
                fuzz::fault(QStringLiteral("value of %1 characters from a buffer of %2")
                                .arg(value.size())
                                .arg(bufferSize));
            // The template reader says why it cannot read a file: only one over its bound.
            try {
                (void)readSchemaTemplate(path, section, key);
            } catch (const Failure &refused) {
                if (content.size() <= ProfileFileLimit)
                    fuzz::fault(QStringLiteral("a file within the bound refused: ")
                                + refused.description());
            }
        }
    }
    QStringList lines;
    toGETTextFile(path, lines);

    // A plain value written into the hostile file reads back as written.
    QString plain;
    for (const QChar c : QString::fromLatin1(content.left(48)))
        if (c.isLetterOrNumber() && c.unicode() < 128)
            plain += c;
    if (!plain.isEmpty()) {
        const QString section = QStringLiteral("FuzzRoundTrip");
        const QString key = QStringLiteral("Value");
        if (!toSETIniFile(section, key, plain, path).isEmpty()) {
            QString back;
            toGETIniFile(section, key, back, path, 256);
            if (back != plain)
                fuzz::fault(QStringLiteral("wrote \"%1\", read back \"%2\"").arg(plain, back));
        }
    }
    return 0;
}
