// Recorded CAN logs: the input found by its content (KT_FUZZ_LOG_FORMAT -1)
// or read as one format, every frame and problem taken out.
#include "bus/LogReader.h"

#include <QBuffer>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace kt::bus;
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(reinterpret_cast<const char *>(data), qsizetype(size));
    buffer->open(QIODevice::ReadOnly);
    std::unique_ptr<LogReader> reader;
    if constexpr (KT_FUZZ_LOG_FORMAT < 0) {
        QString error;
        reader = openLog(std::move(buffer), QStringLiteral("fuzz.log"), error);
        if (!reader) {
            if (error.isEmpty())
                __builtin_trap(); // a refusal always says why
            return 0;
        }
    } else {
        reader = openLogAs(std::move(buffer), LogFormat(KT_FUZZ_LOG_FORMAT));
    }
    CanFrame f;
    static volatile quint64 sink = 0;
    quint64 sum = 0;
    while (reader->next(f)) {
        if (f.length > kMaxFrameBytes || f.id > 0x1FFFFFFF || f.channel >= reader->channels().size() || f.line < 1)
            __builtin_trap();
        sum += f.id + quint64(f.timeUs) + f.data[f.length ? f.length - 1 : 0];
    }
    if (reader->bytesRead() > qint64(size) || reader->firstProblems().size() > std::size_t(LogReader::kKeptProblems))
        __builtin_trap();
    sink = sum;
    return 0;
}
