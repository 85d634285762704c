// The ROM loader's answers: any byte stream, cut into any chunks, gives the same answers.

#include "flasher/romanswers.h"
#include "flasher/romprotocol.h"
#include "fuzzinput.h"

namespace
{

QList<TRomAnswer> answersOf(const QByteArray &stream, const QList<qsizetype> &chunkSizes)
{
    TRomAnswerRecogniser recogniser;
    QList<TRomAnswer> found;
    qsizetype at = 0;
    for (qsizetype i = 0; at < stream.size(); ++i) {
        const qsizetype length =
            chunkSizes.isEmpty() ? stream.size() : chunkSizes[i % chunkSizes.size()];
        found += recogniser.CommReceiveData(stream.mid(at, length));
        // What waits for the rest of a frame stays small, whatever arrives.
        FUZZ_CHECK(recogniser.buffer().size() <= 65);
        at += length;
    }
    return found;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray stream = fuzzBytes(data, size);
    const QList<TRomAnswer> whole = answersOf(stream, {});
    FUZZ_CHECK(answersOf(stream, {1}) == whole);
    // Chunk sizes taken from the stream itself, so that the fuzzer steers them too.
    QList<qsizetype> sizes;
    for (qsizetype i = 0; i < qMin<qsizetype>(stream.size(), 8); ++i)
        sizes.append(1 + quint8(stream[i]) % 23);
    FUZZ_CHECK(answersOf(stream, sizes) == whole);

    // Every answer found reads back the same from its own frame.
    for (const TRomAnswer &answer : whole) {
        QByteArray packet = QByteArray::fromHex("01");
        packet.append(char(answer.command)).append(QByteArray::fromHex("0200"));
        for (int i = 0; i < 4; ++i)
            packet.append(char((answer.value >> (8 * i)) & 0xFF));
        packet.append(char(answer.status)).append(char(answer.error));
        const QByteArray frame = EncodeFrame(packet);
        const std::optional<TRomAnswer> again = ParseAnswerFrame(frame.mid(1, frame.size() - 2));
        FUZZ_CHECK(again && *again == answer);
    }
    return 0;
}
