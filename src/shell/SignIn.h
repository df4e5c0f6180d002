#pragma once
// Who may sign in, and under which posts: the built-in administrator from
// the settings, the employee's password, the posts held now.

#include "shell/LoginRecord.h"

#include <QString>
#include <optional>
#include <vector>

namespace SignIn {

// The built-in administrator exists only when the settings give both
// Login/SuperUser and Login/SuperPassword (non-empty); the typed texts are
// compared exactly.
bool isSuperUser(const QString& user, const QString& password);

// The password rule of the server, applied alike on both databases: case
// ignored, blanks at the end of either ignored, the typed text trimmed.
bool passwordMatches(const QString& stored, const QString& typed);

// The stored 工号 of the employee with this code (blanks at the end and
// case ignored) whose password matches; none when no such employee.
// Throws Db::DbError.
std::optional<QString> checkPassword(const QString& user, const QString& password);

// The posts the employee (by stored code) holds now, as sign-in records,
// in order of post code. Throws Db::DbError.
std::vector<LoginPost> currentPosts(const QString& employeeCode);

// The sign-in record for this employee and post, read from the database;
// none unless the employee is current and holds the post now. Throws
// Db::DbError.
std::optional<LoginPost> currentPost(const QString& employeeCode, const QString& postCode);

// The list entry of a post: "<department> <post>(主要|兼职)".
QString postEntry(const LoginPost& post);

} // namespace SignIn
