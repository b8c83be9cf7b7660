// libFuzzer target: the save reader on arbitrary bytes, and what it accepts written and read again.
//
// Run: build/fuzz/fuzz/fuzz_save_reader -dict=fuzz/save_reader.dict CORPUS tests/save/vectors
// tests/save/golden
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "save/nrbf_reader.h"
#include "save/nrbf_writer.h"
#include "save/save_schema.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const save::ReadResult read = save::read_save_record(bytes);
    if (!read.record) {
        if (read.error.empty()) std::abort(); // a refusal always says why
        return 0;
    }
    // Whatever the reader accepts is one of our five classes exactly, and our writer turns it
    // into a file that reads back to the same record.
    if (!save::shape_mismatch(*read.record).empty()) std::abort();
    const save::ReadResult again = save::read_save_record(save::write_save_record(*read.record));
    if (!again.record || !(*again.record == *read.record)) std::abort();
    return 0;
}
