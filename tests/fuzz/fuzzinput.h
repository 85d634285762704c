#pragma once

#include <QByteArray>
#include <QList>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// The fuzzer's bytes, and a few helpers the harnesses share.
inline QByteArray fuzzBytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

// A property did not hold: libFuzzer keeps the input that shows it.
#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "property failed: %s (%s:%d)\n", #condition, __FILE__, __LINE__); \
            std::abort();                                                                          \
        }                                                                                          \
    } while (false)

// The input cut into parts at a separator byte (the parts never hold it).
inline QList<QByteArray> fuzzParts(const QByteArray &input, char separator, int count)
{
    QList<QByteArray> parts = input.split(separator);
    while (parts.size() < count)
        parts.append(QByteArray());
    return parts;
}
