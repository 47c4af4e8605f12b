/*
 * Builds a ZIP archive in memory with libzip: one buffer source takes the archive, then is
 * reopened and read back as bytes.
 */
#include "support/ZipFixture.h"

#include <zip.h>

#include <stdexcept>

namespace VorleQuib::Tests {

QByteArray ZipOf(const std::vector<std::pair<const char*, QByteArray>>& entries)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    if (!archive)
        throw std::runtime_error("cannot make a test archive");
    // Closing the archive drops its reference to the buffer; this extra one keeps it readable
    // until zip_source_free.
    zip_source_keep(buffer);
    for (const auto& [name, data] : entries) {
        // The final 0 leaves the data owned by entries, which must stay alive until zip_close
        // reads and compresses it.
        zip_source_t* source = zip_source_buffer(archive, data.constData(), zip_uint64_t(data.size()), 0);
        const zip_int64_t index = zip_file_add(archive, name, source, ZIP_FL_ENC_UTF_8);
        zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE, 0);
    }
    zip_close(archive);
    QByteArray bytes;
    zip_source_open(buffer);
    char chunk[4096];
    zip_int64_t read = 0;
    while ((read = zip_source_read(buffer, chunk, sizeof chunk)) > 0)
        bytes.append(chunk, qsizetype(read));
    zip_source_close(buffer);
    zip_source_free(buffer);
    zip_error_fini(&error);
    return bytes;
}

} // namespace VorleQuib::Tests
