#include "shell/SignIn.h"

#include "platform/Settings.h"
#include "platform/db/Db.h"

namespace SignIn {

namespace {

QString trimmedEnd(const QString& s)
{
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1).isSpace())
        --n;
    return s.left(n);
}

// The record's ten values and the main-post flag, for the employee's posts
// held now.
const QString PostsSql =
    QStringLiteral("SELECT 员工档案.工号, 员工档案.姓名, 职能部门new.职能部门编号, 职能部门new.职能部门名称,"
                   " 岗位信息new.岗位代号, 岗位信息new.岗位名称, 职能部门类别.部门类别代号, 职能部门类别.部门类别名称,"
                   " 岗位类别.岗位类别编号, 岗位类别.岗位类别名称, 岗位员工new.主要岗位 FROM 岗位员工new"
                   " INNER JOIN 岗位信息new ON 岗位员工new.岗位代号 = 岗位信息new.岗位代号"
                   " INNER JOIN 职能部门new ON 岗位信息new.职能部门代号 = 职能部门new.职能部门编号"
                   " INNER JOIN 岗位类别 ON 岗位信息new.岗位类别代号 = 岗位类别.岗位类别编号"
                   " INNER JOIN 职能部门类别 ON 职能部门new.职能部门类别代号 = 职能部门类别.部门类别代号"
                   " INNER JOIN 员工档案 ON 岗位员工new.员工代号 = 员工档案.工号"
                   " WHERE 岗位员工new.员工代号 = ? AND 员工档案.离职日期 IS NULL AND 岗位员工new.离岗日期 IS NULL");

LoginPost postOf(const Db::Query& q)
{
    LoginPost p;
    for (int i = 0; i < 10; ++i)
        p.fields[static_cast<size_t>(i)] = q.text(i);
    p.main = Db::toBool(q.value(10));
    return p;
}

} // namespace

bool isSuperUser(const QString& user, const QString& password)
{
    const QString name = GetSetting(Platform::SettingsApp, QStringLiteral("Login"), QStringLiteral("SuperUser"));
    const QString secret = GetSetting(Platform::SettingsApp, QStringLiteral("Login"), QStringLiteral("SuperPassword"));
    return !name.isEmpty() && !secret.isEmpty() && user == name && password == secret;
}

bool passwordMatches(const QString& stored, const QString& typed)
{
    return trimmedEnd(stored).compare(typed.trimmed(), Qt::CaseInsensitive) == 0;
}

std::optional<QString> checkPassword(const QString& user, const QString& password)
{
    // Few employees share a code that differs only in case or end blanks;
    // each is tried in code order.
    struct Row {
        QString code, password;
    };
    const auto rows = Db::readRows(QStringLiteral("SELECT 工号, 帐号密码 FROM 员工档案"
                                                  " WHERE UPPER(RTRIM(工号)) = ? ORDER BY 工号"),
                                   {trimmedEnd(user).toUpper()}, [](const Db::Query& q) {
                                       return Row{q.text(0), q.text(1)};
                                   });
    for (const Row& r : rows)
        if (passwordMatches(r.password, password))
            return r.code;
    return std::nullopt;
}

std::vector<LoginPost> currentPosts(const QString& employeeCode)
{
    const auto posts =
        Db::readRows(PostsSql + QStringLiteral(" ORDER BY 岗位信息new.岗位代号"), {employeeCode}, postOf);
    return {posts.begin(), posts.end()};
}

std::optional<LoginPost> currentPost(const QString& employeeCode, const QString& postCode)
{
    const auto posts =
        Db::readRows(PostsSql + QStringLiteral(" AND 岗位员工new.岗位代号 = ?"), {employeeCode, postCode}, postOf);
    if (posts.isEmpty())
        return std::nullopt;
    return posts.front();
}

QString postEntry(const LoginPost& post)
{
    return post.fields[3] + QLatin1Char(' ') + post.fields[5] + QLatin1Char('(') +
           (post.main ? QStringLiteral("主要") : QStringLiteral("兼职")) + QLatin1Char(')');
}

} // namespace SignIn
