// A fuzz target for one document reader, chosen by READER at compile time: a document from outside may be
// anything, and must end in a document or a DocumentError, never in a crash. tools/fuzz-documents builds and
// runs it.

#include "VorleQuib.Core/Documents/DocumentReader.h"

#include <cstddef>
#include <cstdint>

#ifndef READER
#define READER "rtf"
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    try {
        VorleQuib::DocumentReader::Read(bytes, QStringLiteral(READER));
    } catch (const VorleQuib::DocumentError&) {
    }
    return 0;
}
