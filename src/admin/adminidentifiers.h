#pragma once

#include "db/identifiers.h"

namespace admin {

// Names in GRANT, REVOKE, CREATE and DROP statements are quoted identifiers; the panel creates
// only users and roles with regular names.
using db::isRegularIdentifier;
using db::quoteIdentifier;

} // namespace admin
