#pragma once

#include <QString>

#include <optional>

namespace purchasing {

// A voucher number: its two-letter prefix and the next id, left-padded with "0" to six digits and
// never cut (BA000042, BA1234567). The next id is the text a COALESCE(MAX(id), 0) + 1 query
// answered; none or unreadable counts as 1.
QString voucherNumber(const char *prefix, const std::optional<QString> &nextId);

} // namespace purchasing
