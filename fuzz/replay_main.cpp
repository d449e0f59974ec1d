// Runs every kept input of a fuzz target once, in name order, without libFuzzer: the corpus
// replay of the test run. Any sanitizer report or oracle fault ends the process.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

// "--shard=I/N" first replays only the files I, I + N, I + 2N, ... of the sorted list, so that
// the slow targets replay in parallel.
int main(int argc, char **argv)
{
    int shard = 0;
    int shards = 1;
    int first = 1;
    if (argc > 1 && std::sscanf(argv[1], "--shard=%d/%d", &shard, &shards) == 2) {
        if (shards < 1 || shard < 0 || shard >= shards) {
            std::fprintf(stderr, "bad shard %s\n", argv[1]);
            return 1;
        }
        first = 2;
    }
    QStringList files;
    for (int i = first; i < argc; ++i) {
        const QString path = QString::fromLocal8Bit(argv[i]);
        if (QFileInfo(path).isDir()) {
            QDirIterator it(path, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext())
                files << it.next();
        } else {
            files << path;
        }
    }
    files.sort();
    QStringList mine;
    for (qsizetype i = shard; i < files.size(); i += shards)
        mine << files.at(i);
    files = mine;
    if (files.isEmpty()) {
        std::fprintf(stderr, "no inputs to replay\n");
        return 1;
    }
    for (const QString &path : files) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", path.toLocal8Bit().constData());
            return 1;
        }
        const QByteArray input = file.readAll();
        std::fprintf(stderr, "replay %s\n", path.toLocal8Bit().constData());
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(input.constData()),
                               size_t(input.size()));
    }
    std::printf("replayed %lld inputs\n", static_cast<long long>(files.size()));
    return 0;
}
