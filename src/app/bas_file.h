// .BAS script files: a 4-byte little-endian count N and N bytes of text.
#pragma once

#include <QString>
#include <string>

namespace ombrix {

// The text of the file at `path`. False, with `error` the message to show,
// when it cannot be read, or when the count is over 0xFFFFF or more than the
// file holds: "Unexpected file format.".
bool ReadBasFile(const QString& path, std::string& text, QString& error);

// Writes `text` to a temporary file beside `path` and renames it over `path`
// once complete, so a failure leaves the old file as it was; `error` is the
// message to show. Texts the reader would refuse (over 0xFFFFF bytes) are not
// written.
bool WriteBasFile(const QString& path, const std::string& text, QString& error);

}  // namespace ombrix
