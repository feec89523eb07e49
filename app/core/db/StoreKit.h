#pragma once

// What every store builds on: the runner and its results (Database.h), the fast row reader, the
// stored-value parsers and the one way a data operation answers a database failure.

#include "core/db/Database.h"
#include "core/db/RowReader.h"
#include "core/db/StoredValues.h"

#include <concepts>

namespace core {

// The boundary of a data operation: answers what operation() answers, or failureResult when it
// throws DatabaseError (the screen then shows that key). Refusals of the operation's
// own (a stock shortage) and programmer errors pass on.
//
//     return core::answerDatabaseFailure("users_err_db", [&] {
//         if (db.executeSql(core::sqlText(kDeleteRankSql), params).changes == 0) {
//             return core::OperationResult::of(false, "rang_err_introuvable");
//         }
//         return core::OperationResult::of(true, "rang_ok_supprime");
//     });
// What a data operation answers for a database failure: {false, failureKey}, or the damaged
// file's own key, which says more than any operation's failure can.
inline OperationResult failureResult(const DatabaseError &error, const char *failureKey)
{
    const QString fault = error.damagedFileKey();
    return fault.isEmpty() ? OperationResult::of(false, failureKey) : OperationResult{false, fault};
}

template <typename Operation>
requires std::same_as<std::invoke_result_t<Operation &>, OperationResult>
    OperationResult answerDatabaseFailure(const char *failureKey, Operation &&operation)
{
    try {
        return operation();
    } catch (const DatabaseError &error) {
        return failureResult(error, failureKey);
    }
}

} // namespace core
