#include "foundation/frame_notation.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

// A reply of the size the PDU data replies reach, every byte value likely.
QByteArray reply480()
{
    std::mt19937 random(480);
    QByteArray bytes(480, Qt::Uninitialized);
    for (char &c : bytes)
        c = char(random() & 0xFF);
    return bytes;
}

// Received bytes to the reply text, and the text back to the bytes that are sent.
void BM_NotationRoundTrip480(benchmark::State &state)
{
    const QByteArray bytes = reply480();
    for (auto _ : state) {
        const QString text = vxt::BytesToMixText(bytes);
        QByteArray back = vxt::MixTextToPlainText(text).toLatin1();
        benchmark::DoNotOptimize(back);
    }
    if (vxt::MixTextToPlainText(vxt::BytesToMixText(bytes)).toLatin1() != bytes)
        state.SkipWithError("round trip changed the reply");
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_NotationRoundTrip480);

void BM_BytesToMixText480(benchmark::State &state)
{
    const QByteArray bytes = reply480();
    for (auto _ : state) {
        QString text = vxt::BytesToMixText(bytes);
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_BytesToMixText480);

void BM_MixTextToPlainText480(benchmark::State &state)
{
    const QString text = vxt::BytesToMixText(reply480());
    for (auto _ : state) {
        QString plain = vxt::MixTextToPlainText(text);
        benchmark::DoNotOptimize(plain);
    }
    state.SetBytesProcessed(state.iterations() * 480);
}
BENCHMARK(BM_MixTextToPlainText480);

// The debug line of a sent frame.
void BM_CMixXXtoMixXX480(benchmark::State &state)
{
    const QString text = vxt::BytesToMixText(reply480());
    for (auto _ : state) {
        QString display = vxt::CMixXXtoMixXX(text);
        benchmark::DoNotOptimize(display);
    }
    state.SetBytesProcessed(state.iterations() * 480);
}
BENCHMARK(BM_CMixXXtoMixXX480);

} // namespace
