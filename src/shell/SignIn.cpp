/*
 * Answers the sign-in questions from the settings and the employee tables. isSuperUser reads two
 * settings; checkPassword finds the employee rows by normalized code and tests each stored
 * password with passwordMatches. currentPosts and currentPost share one query, PostsSql, whose
 * rows postColumns fills into LoginPost records, and postEntry turns such a record into its list
 * text.
 */
#include "shell/SignIn.h"

#include "platform/Settings.h"
#include "platform/db/Columns.h"
#include "platform/db/Db.h"

namespace SignIn {

namespace {

// Removes only trailing white space; leading blanks stay, so "  ab  " gives "  ab".
QString trimmedEnd(const QString& s)
{
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1).isSpace())
        --n;
    return s.left(n);
}

// The record's ten values and the main-post flag.
const Db::Columns<LoginPost>& postColumns()
{
    // Each of the ten text columns is stored by its index in LoginPost::fields, so the order of
    // the list below fixes which index holds which column.
    const auto field = [](const char* sql, size_t i) {
        return Db::column<LoginPost>(QString::fromUtf8(sql),
                                     [i](LoginPost& p, const Db::Query& q, int at) { p.fields[i] = q.text(at); });
    };
    // A static inside a function, so the list is built on first call; PostsSql, a namespace-scope
    // constant, calls postColumns() while it is itself being initialized.
    static const Db::Columns<LoginPost> columns{
        field("员工档案.工号", 0),
        field("员工档案.姓名", 1),
        field("职能部门new.职能部门编号", 2),
        field("职能部门new.职能部门名称", 3),
        field("岗位信息new.岗位代号", 4),
        field("岗位信息new.岗位名称", 5),
        field("职能部门类别.部门类别代号", 6),
        field("职能部门类别.部门类别名称", 7),
        field("岗位类别.岗位类别编号", 8),
        field("岗位类别.岗位类别名称", 9),
        Db::column("岗位员工new.主要岗位", &LoginPost::main),
    };
    return columns;
}

// The employee's posts held now.
const QString PostsSql =
    QStringLiteral("SELECT ") + postColumns().select() +
    QStringLiteral(" FROM 岗位员工new"
                   " INNER JOIN 岗位信息new ON 岗位员工new.岗位代号 = 岗位信息new.岗位代号"
                   " INNER JOIN 职能部门new ON 岗位信息new.职能部门代号 = 职能部门new.职能部门编号"
                   " INNER JOIN 岗位类别 ON 岗位信息new.岗位类别代号 = 岗位类别.岗位类别编号"
                   " INNER JOIN 职能部门类别 ON 职能部门new.职能部门类别代号 = 职能部门类别.部门类别代号"
                   " INNER JOIN 员工档案 ON 岗位员工new.员工代号 = 员工档案.工号"
                   " WHERE 岗位员工new.员工代号 = ? AND 员工档案.离职日期 IS NULL AND 岗位员工new.离岗日期 IS NULL");

} // namespace

bool isSuperUser(const QString& user, const QString& password)
{
    const QString name = GetSetting(Platform::SettingsApp, QStringLiteral("Login"), QStringLiteral("SuperUser"));
    const QString secret = GetSetting(Platform::SettingsApp, QStringLiteral("Login"), QStringLiteral("SuperPassword"));
    // Empty settings never match, so an empty typed name cannot sign in as the administrator.
    return !name.isEmpty() && !secret.isEmpty() && user == name && password == secret;
}

bool passwordMatches(const QString& stored, const QString& typed)
{
    // The stored side loses only its trailing blanks, the typed side both ends: stored "abc  "
    // matches typed " ABC".
    return trimmedEnd(stored).compare(typed.trimmed(), Qt::CaseInsensitive) == 0;
}

std::optional<QString> checkPassword(const QString& user, const QString& password)
{
    // Few employees share a code that differs only in case or end blanks;
    // each is tried in code order.
    struct Row {
        QString code, password;
    };
    static const Db::Columns<Row> columns{Db::column("工号", &Row::code), Db::column("帐号密码", &Row::password)};
    // The typed code is normalized as the query normalizes 工号 (trailing blanks off, upper case),
    // so "a01 " finds a stored "A01".
    const auto rows = Db::readVector(QStringLiteral("SELECT ") + columns.select() +
                                         QStringLiteral(" FROM 员工档案 WHERE UPPER(RTRIM(工号)) = ? ORDER BY 工号"),
                                     {trimmedEnd(user).toUpper()}, columns);
    // The first row whose password matches wins, and its stored code is returned rather than the
    // typed one, so later queries use the exact key.
    for (const Row& r : rows)
        if (passwordMatches(r.password, password))
            return r.code;
    return std::nullopt;
}

std::vector<LoginPost> currentPosts(const QString& employeeCode)
{
    return Db::readVector(PostsSql + QStringLiteral(" ORDER BY 岗位信息new.岗位代号"), {employeeCode}, postColumns());
}

std::optional<LoginPost> currentPost(const QString& employeeCode, const QString& postCode)
{
    // Adds the post condition to the WHERE of PostsSql.
    return Db::readOneRow(PostsSql + QStringLiteral(" AND 岗位员工new.岗位代号 = ?"), {employeeCode, postCode},
                          postColumns());
}

QString postEntry(const LoginPost& post)
{
    // fields[3] is the department name and fields[5] the post name, by the order in postColumns.
    return post.fields[3] + QLatin1Char(' ') + post.fields[5] + QLatin1Char('(') +
           (post.main ? QStringLiteral("主要") : QStringLiteral("兼职")) + QLatin1Char(')');
}

} // namespace SignIn
