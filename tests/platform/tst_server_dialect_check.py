#!/usr/bin/python3
"""The server-dialect check on planted logs and a small source tree."""

import io
import json
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
import server_dialect_check as check  # noqa: E402

SOURCE = r'''
// "SELECT in a comment" is no site.
QList<Row> rows()
{
    return Db::readRows(QStringLiteral("SELECT a, b FROM t"
                                       " WHERE c = ? ORDER BY a"),
                        {1}, map);
}
void write()
{
    const QString sql = QStringLiteral("UPDATE t SET a = ? WHERE %1").arg(cond);
    Db::execute(sql, 1);
}
void never()
{
    Db::execute(QStringLiteral("DELETE FROM t WHERE a = ?"), 1);
    check(QLatin1String("INSERT"));
    Db::scalar(QStringLiteral("SELECT name FROM sqlite_master"));
    rowsOf(h, sqliteOnly("SELECT name, partial FROM pragma_index_list(?)"), {table});
}
'''


class CheckTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.root = self.tmp.name
        os.makedirs(os.path.join(self.root, "src", "area"))
        with open(os.path.join(self.root, "src", "area", "Rows.cpp"), "w", encoding="utf-8") as f:
            f.write(SOURCE)
        self.log = os.path.join(self.root, "log")
        os.makedirs(self.log)

    def tearDown(self):
        self.tmp.cleanup()

    def run_check(self, statements):
        """Logs (line, sql[, types]) of src/area/Rows.cpp; returns the status and the printout."""
        with open(os.path.join(self.log, "1-a.jsonl"), "w", encoding="utf-8") as f:
            for line, sql, *types in statements:
                # As the compiler names a file: relative to the build folder.
                record = {"file": "../src/area/Rows.cpp", "line": line, "sql": sql}
                if types:
                    record["types"] = types[0]
                f.write(json.dumps(record, ensure_ascii=False) + "\n")
        out = io.StringIO()
        status = check.check(self.log, self.root, os.path.join(self.root, "build"), out)
        return status, out.getvalue()

    def test_sites_are_the_literals_a_statement_starts_with(self):
        sites = check.find_sites(self.root)
        self.assertEqual([(s.line, s.text) for s in sites],
                         [(5, "SELECT a, b FROM t WHERE c = ? ORDER BY a"),
                          (11, "UPDATE t SET a = ? WHERE %1"),
                          (16, "DELETE FROM t WHERE a = ?")])

    def test_a_clean_log_passes_and_names_the_sites_never_reached(self):
        status, out = self.run_check([(5, "SELECT a, b FROM t WHERE c = ? ORDER BY a"),
                                      (12, "UPDATE t SET a = ? WHERE b = N'在库' AND d >= '20240131'")])
        self.assertEqual(status, 0, out)
        self.assertIn("2 distinct statements", out)
        self.assertIn("statement sites reached: 2 of 3 (and 2 only SQLite receives)", out)
        self.assertIn("src/area/Rows.cpp:16  DELETE FROM t WHERE a = ?", out)

    def test_planted_constructs_fail(self):
        for sql, construct in [
            ("SELECT a FROM t LIMIT 1", "LIMIT"),
            ("SELECT IFNULL(a, 0) FROM t", "IFNULL"),
            ("SELECT a FROM t ORDER BY a OFFSET 5 ROWS", "OFFSET/FETCH"),
            ("SELECT a || b FROM t", "||"),
            ("SELECT SUBSTR(a, 1, 2) FROM t", "SUBSTR"),
            ("SELECT a FROM t WHERE INSTR(a, 'x') > 0", "INSTR"),
            ("SELECT LENGTH(a) FROM t", "LENGTH"),
            ("SELECT GROUP_CONCAT(a) FROM t", "GROUP_CONCAT"),
            ("SELECT strftime('%Y', a) FROM t", "strftime"),
            ("SELECT a FROM t WHERE b < date('now')", "date()"),
            ("SELECT datetime(a) FROM t", "datetime()"),
            ("SELECT a FROM t WHERE b = TRUE", "TRUE"),
            ("INSERT OR REPLACE INTO t (a) VALUES (?)", "INSERT OR"),
            ("INSERT INTO t (a) VALUES (?) ON CONFLICT DO NOTHING", "ON CONFLICT"),
            ("INSERT INTO t (a) VALUES (?) RETURNING a", "RETURNING"),
            ('SELECT a FROM t WHERE b = "x"', "double quotes"),
            ("SELECT CAST(a AS TEXT) FROM t", "CAST AS TEXT"),
            ("SELECT CAST(a AS REAL) FROM t", "CAST AS REAL"),
            ("SELECT CAST(a AS INTEGER) FROM t", "CAST AS INTEGER"),
            ("SELECT TOP (5) a FROM t", "TOP (n)"),
            ("SELECT TOP ? a FROM t", "TOP ?"),
            ("SELECT ROW_NUMBER() OVER (ORDER BY a) FROM t", "OVER"),
            ("WITH x AS (SELECT a FROM t) SELECT a FROM x", "WITH ... AS ("),
            ("SELECT CONCAT(a, b) FROM t", "CONCAT"),
            ("SELECT IIF(a > 1, 1, 0) FROM t", "IIF"),
            ("SELECT TRY_CAST(a AS INT) FROM t", "TRY_CAST"),
            ("SELECT STRING_AGG(a, ',') FROM t", "STRING_AGG"),
            ("SELECT FORMAT(a, 'N2') FROM t", "FORMAT"),
            ("MERGE INTO t USING u ON t.a = u.a WHEN MATCHED THEN DELETE;", "MERGE"),
            ("SELECT a FROM t WHERE b = '在库'", "Chinese literal without N"),
            ("SELECT a FROM t WHERE d >= '2024-01-31'", "date literal"),
            ("SELECT a FROM t WHERE d >= '2024/1/31'", "date literal"),
            ("SELECT a FROM FROM t", "not valid T-SQL"),
            ("SELECT TRIM(a) FROM t", "TRIM"),
            ("SELECT a FROM t WHERE a == 1", "=="),
            ("SELECT ROUND(a) FROM t", "ROUND with one argument"),
            ("SELECT MAX(a, b) FROM t", "MAX of several values"),
            ("SELECT MIN(a, b) FROM t", "MIN of several values"),
            ("SELECT SUBSTRING(a, 2) FROM t", "SUBSTRING without a length"),
            ("SELECT a FROM t WHERE a GLOB '*x'", "GLOB"),
            ("SELECT TOTAL(a) FROM t", "TOTAL"),
            ("SELECT CAST(a AS DATE) FROM t", "CAST AS DATE"),
            ("SELECT CAST(a AS TIME) FROM t", "CAST AS TIME"),
            ("INSERT INTO t (a) VALUES (1), (2)", "several rows in one VALUES"),
            ("CREATE TABLE IF NOT EXISTS t (a INT)", "IF NOT EXISTS"),
            ("SELECT a FROM t ORDER BY a NULLS FIRST", "NULLS FIRST"),
            ("SELECT a FROM t ORDER BY a DESC NULLS LAST", "NULLS LAST"),
            # What the server refuses when it compiles the statement.
            ("SELECT a, COUNT(*) FROM t", "a column beside an aggregate"),
            ("SELECT a, b, SUM(c) FROM t GROUP BY a", "not in GROUP BY (select list): b"),
            ("SELECT a, SUM(c) FROM t GROUP BY a ORDER BY b", "not in GROUP BY (ORDER BY): b"),
            ("SELECT a, COUNT(*) FROM t GROUP BY a HAVING MAX(c) > 1 AND b = ?", "not in GROUP BY (HAVING): b"),
            ("SELECT MAX(a), b FROM t WHERE c = ?", "a column beside an aggregate"),
            ("SELECT DISTINCT a FROM t ORDER BY b", "DISTINCT with ORDER BY of a column not selected"),
            ("SELECT DISTINCT a AS x FROM t ORDER BY UPPER(a)", "DISTINCT with ORDER BY"),
            ("SELECT SUM((SELECT MAX(c) FROM u WHERE u.a = t.a)) FROM t", "an aggregate of a subquery"),
            ("SELECT COUNT(MAX(a)) FROM t", "an aggregate of a subquery or an aggregate"),
            ("SELECT x.a FROM (SELECT a FROM t ORDER BY a) x", "ORDER BY in a subquery"),
            ("SELECT a FROM t WHERE b IN (SELECT b FROM u ORDER BY b)", "ORDER BY in a subquery"),
            ("SELECT a FROM t WHERE b = (SELECT MAX(b) FROM u ORDER BY 1)", "ORDER BY in a subquery"),
            ("SELECT UPPER(a) AS k, COUNT(*) FROM t GROUP BY k", "GROUP BY of a select alias: k"),
            ("SELECT a FROM t UNION SELECT b FROM u ORDER BY b", "UNION ... ORDER BY of a name"),
            ("SELECT a AS x FROM t UNION ALL SELECT b FROM u ORDER BY a", "UNION ... ORDER BY of a name"),
            # SQLite's own functions and forms.
            ("SELECT printf('%05d', a) FROM t", "printf"),
            ("SELECT a FROM t WHERE typeof(a) = 'text'", "typeof"),
            ("SELECT a FROM t ORDER BY random()", "random()"),
            ("SELECT hex(a) FROM t", "hex"),
            ("SELECT rowid, a FROM t", "rowid"),
            ("DELETE FROM t WHERE _rowid_ = ?", "rowid"),
            ("SELECT last_insert_rowid()", "last_insert_rowid"),
            ("SELECT a FROM t WHERE b = ? COLLATE NOCASE", "COLLATE NOCASE"),
            ("SELECT a FROM t ORDER BY b COLLATE RTRIM", "COLLATE RTRIM"),
            ("SELECT a FROM t WHERE b IS NOT DISTINCT FROM ?", "IS NOT DISTINCT FROM"),
            ("SELECT a FROM t WHERE b IS DISTINCT FROM ?", "IS DISTINCT FROM"),
            ("SELECT a FROM t WHERE b IS ?", "IS as a comparison"),
            ("SELECT name FROM sqlite_master", "SQLite's own sqlite_master"),
            ("SELECT /*<*/LENGTH(RTRIM(a))/*>LEN(a)*/ FROM t", "a dialect piece in its SQLite form"),
        ]:
            with self.subTest(sql=sql):
                status, out = self.run_check([(5, "SELECT a, b FROM t WHERE c = ? ORDER BY a"), (16, sql)])
                self.assertEqual(status, 1, out)
                self.assertIn(construct, out)
                self.assertIn("FAIL src/area/Rows.cpp:16", out)

    def test_what_the_server_reads_alike_passes(self):
        for sql in ["SELECT TOP 1 a FROM t WITH (UPDLOCK, HOLDLOCK) WHERE b LIKE ? ESCAPE '!'",
                    "SET NOCOUNT ON; INSERT INTO t (a) VALUES (?); SET NOCOUNT OFF; "
                    "SELECT CAST(SCOPE_IDENTITY() AS BIGINT)",
                    "SELECT CASE WHEN (a <> '' AND a NOT LIKE '%[^0-9]%') THEN CAST(a AS FLOAT) END FROM t",
                    "SELECT LEN(a), CHARINDEX('-', a) FROM t WHERE b = N'领用' AND d < '20240201 10:00:00'",
                    "SELECT a FROM t WHERE b = '00000101-00000110' AND c = 'x' + 'y'",
                    "SELECT ROUND(MAX(a), 2), MAX(a), MIN(b), MAX(SUBSTRING(a, 1, 2)), MIN(LTRIM(RTRIM(a))) FROM t",
                    "SELECT CAST(a AS DATETIME) FROM t WHERE b COLLATE Latin1_General_BIN NOT LIKE '%[^0-9]%'",
                    "INSERT INTO t (a, b) VALUES (?, (SELECT MAX(c) FROM u))",
                    "SELECT k.a, UPPER(k.b), SUM(c) AS s, COUNT(*) FROM t k GROUP BY k.a, UPPER(k.b) "
                    "HAVING SUM(c) > ? ORDER BY s DESC, k.a",
                    "SELECT CASE WHEN a = 1 THEN SUM(c) ELSE 0 END FROM t GROUP BY a",
                    "SELECT MAX(a) FROM t HAVING COUNT(*) > 1",
                    "SELECT DISTINCT a, b FROM t ORDER BY b, 1",
                    "SELECT a FROM t WHERE b IN (SELECT TOP 5 b FROM u ORDER BY c)",
                    "SELECT a AS x, b FROM t UNION ALL SELECT c, d FROM u ORDER BY x, b",
                    "SELECT a, (SELECT COUNT(*) FROM u WHERE u.b = t.b) FROM t",
                    "SELECT a FROM t WHERE b IS NOT NULL AND c IS NULL"]:
            with self.subTest(sql=sql):
                status, out = self.run_check([(16, sql)])
                self.assertEqual(status, 0, out)

    def test_a_date_bound_as_text_fails(self):
        with open(os.path.join(self.root, "README.md"), "w", encoding="utf-8") as f:
            f.write("# x\n\n## The firm's server database\n\n"
                    "| table | use | dates | counts and keys |\n|---|---|---|---|\n"
                    "| 票据入库单 | RW | 入库时间, 税务注销日期 | ID |\n"
                    "| 报销单表, 收入凭证 | R | 审批日期 (a day) | ID |\n\n"
                    "## Other\n\n| table | dates |\n|---|---|\n| t | a |\n")
        update = "UPDATE 票据入库单 SET 税务注销日期 = ? WHERE 入库单编号 = ? AND 税务注销日期 IS NULL"
        insert = "INSERT INTO 票据入库单 (入库单编号, 入库时间) VALUES (?, ?)"
        joined = ("SELECT k.ID FROM 票据入库单 k INNER JOIN 收入凭证 v ON k.ID = v.ID"
                  " WHERE v.审批日期 >= ? AND COALESCE(k.入库单编号, '') = COALESCE(?, '')")
        unqualified = "SELECT ID FROM 报销单表 WHERE 审批日期 BETWEEN ? AND ? AND a IN (?, ?)"
        for sql, types, failure in [
            (update, ["text", "text"], "票据入库单.税务注销日期 (value 1)"),
            (update, ["date", "text"], None),
            (update, ["null", "text"], None),
            (insert, ["text", "text"], "票据入库单.入库时间 (value 2)"),
            (insert, ["text", "datetime"], None),
            (joined, ["text", "text"], "收入凭证.审批日期 (value 1)"),
            (joined, ["date", "text"], None),
            (unqualified, ["date", "text", "text", "text"], "报销单表.审批日期 (value 2)"),
            (unqualified, ["date", "date", "text", "text"], None),
            ("INSERT INTO 票据入库单 (入库单编号, 入库时间) SELECT ?, ? WHERE NOT EXISTS"
             " (SELECT 1 FROM 票据入库单 WHERE 入库单编号 = ?)", ["text", "text", "text"], "票据入库单.入库时间 (value 2)"),
            ("UPDATE 票据入库单 SET 入库时间 = CASE WHEN 入库时间 IS NULL THEN ? ELSE 入库时间 END", ["text"],
             "票据入库单.入库时间 (value 1)"),
            ("UPDATE t SET a = ? WHERE b = ?", ["text", "text"], None),  # not the server section's
        ]:
            with self.subTest(sql=sql, types=types):
                status, out = self.run_check([(16, sql, types)])
                if failure:
                    self.assertEqual(status, 1, out)
                    self.assertIn("a date bound as text: " + failure, out)
                else:
                    self.assertEqual(status, 0, out)

    def test_a_chinese_text_compared_with_a_key_must_be_listed_nvarchar(self):
        os.makedirs(os.path.join(self.root, "db"))
        with open(os.path.join(self.root, "db", "schema.sql"), "w", encoding="utf-8") as f:
            f.write("CREATE TABLE 票据入库单 (\n    ID INTEGER PRIMARY KEY AUTOINCREMENT,\n"
                    "    入库单编号 TEXT COLLATE NOCASE NOT NULL UNIQUE,\n    状态 TEXT,\n    备注 TEXT\n);\n"
                    "CREATE INDEX ix_状态 ON 票据入库单 (状态, ID);\n"
                    "CREATE TABLE 组 (\n    名称 TEXT,\n    说明 TEXT,\n    UNIQUE (名称, 说明)\n);\n")

        def readme(*listed):
            with open(os.path.join(self.root, "README.md"), "w", encoding="utf-8") as f:
                f.write("# x\n\n## The firm's server database\n\n| `nvarchar` column | compared by |\n|---|---|\n" +
                        "".join("| %s | lists |\n" % c for c in listed) + "\n## Other\n")

        keyed = "SELECT ID FROM 票据入库单 WHERE 状态 = ? AND 入库单编号 LIKE ?"
        for sql, types, listed, failure in [
            (keyed, ["unicode", "text"], [], "票据入库单.状态"),
            (keyed, ["unicode", "text"], ["票据入库单.状态"], None),
            (keyed, ["text", "unicode"], ["票据入库单.状态"], "票据入库单.入库单编号"),
            (keyed, ["text", "text"], [], None),
            (keyed, ["null", "text"], [], None),
            ("SELECT ID FROM 票据入库单 WHERE 备注 = ?", ["unicode"], [], None),  # leads nothing
            ("UPDATE 票据入库单 SET 状态 = ? WHERE ID = ?", ["unicode", "int"], [], None),  # stored, not compared
            ("INSERT INTO 组 (名称, 说明) VALUES (?, ?)", ["unicode", "unicode"], [], None),
            ("SELECT k.ID FROM 组 g INNER JOIN 票据入库单 k ON k.ID = 1 WHERE g.名称 = ?", ["unicode"], [],
             "组.名称"),
        ]:
            with self.subTest(sql=sql, types=types, listed=listed):
                readme(*listed)
                status, out = self.run_check([(16, sql, types)])
                if failure:
                    self.assertEqual(status, 1, out)
                    self.assertIn("compared with %s, which leads an index or key" % failure, out)
                else:
                    self.assertEqual(status, 0, out)
        readme("票据入库单.状态", "组.名称")
        status, out = self.run_check([(16, keyed, ["unicode", "text"])])
        self.assertIn("compared with a Chinese text: 票据入库单.状态", out)
        self.assertIn("compared with no Chinese text in this run: 组.名称", out)

    def test_a_record_number_whose_twin_is_listed_must_be_listed_too(self):
        os.makedirs(os.path.join(self.root, "db"))
        with open(os.path.join(self.root, "db", "schema.sql"), "w", encoding="utf-8") as f:
            f.write("CREATE TABLE 票据核销记录 (\n    核销记录编号 TEXT NOT NULL UNIQUE\n);\n"
                    "CREATE TABLE 票据核销 (\n    核销记录编号 TEXT NOT NULL,\n    入库单编号 TEXT NOT NULL,\n"
                    "    PRIMARY KEY (核销记录编号, 入库单编号)\n);\n"
                    "CREATE TABLE 票据领用记录 (\n    票据领用记录编号 TEXT NOT NULL UNIQUE\n);\n"
                    "CREATE TABLE 票据领用清单 (\n    领用记录编号 TEXT NOT NULL,\n    入库单编号 TEXT\n);\n"
                    "CREATE INDEX ix_领用 ON 票据领用清单 (领用记录编号);\n")

        def readme(*listed):
            with open(os.path.join(self.root, "README.md"), "w", encoding="utf-8") as f:
                f.write("# x\n\n## The firm's server database\n\n| `nvarchar` column | compared by |\n|---|---|\n" +
                        "".join("| %s | lists |\n" % c for c in listed) + "\n## Other\n")

        lines = "SELECT 入库单编号 FROM 票据核销 WHERE 核销记录编号 = ?"
        issued = "SELECT 入库单编号 FROM 票据领用清单 WHERE 领用记录编号 = ?"
        for sql, listed, failure in [
            (lines, ["票据核销记录.核销记录编号"], "票据核销.核销记录编号"),
            (lines, ["票据核销记录.核销记录编号", "票据核销.核销记录编号"], None),
            (lines, [], None),
            (issued, ["票据领用记录.票据领用记录编号"], "票据领用清单.领用记录编号"),
            (issued, ["票据领用记录.票据领用记录编号", "票据领用清单.领用记录编号"], None),
            ("SELECT 领用记录编号 FROM 票据领用清单 WHERE 入库单编号 = ?", ["票据领用记录.票据领用记录编号"], None),
        ]:
            with self.subTest(sql=sql, listed=listed):
                readme(*listed)
                # The suite bound an ASCII number: the twin's listing flags it all the same.
                status, out = self.run_check([(16, sql, ["text"])])
                if failure:
                    self.assertEqual(status, 1, out)
                    self.assertIn("compared with %s, which leads an index or key: its twin" % failure, out)
                else:
                    self.assertEqual(status, 0, out)

    def test_a_place_outside_the_tree_is_checked_and_placed_by_its_text(self):
        with open(os.path.join(self.log, "3-c.jsonl"), "w", encoding="utf-8") as f:
            for sql in ("DELETE FROM t WHERE a = ?", "SELECT a FROM t LIMIT 1"):
                f.write(json.dumps({"file": "/usr/include/c++/12/bits/unique_ptr.h", "line": 1065, "sql": sql}) + "\n")
        status, out = self.run_check([])
        self.assertEqual(status, 1, out)
        self.assertIn("FAIL /usr/include/c++/12/bits/unique_ptr.h:1065: LIMIT", out)
        self.assertIn("statement sites reached: 1 of 3", out)

    def test_statements_outside_src_are_not_checked(self):
        with open(os.path.join(self.log, "2-b.jsonl"), "w", encoding="utf-8") as f:
            f.write(json.dumps({"file": os.path.join(self.root, "tests", "tst_x.cpp"), "line": 3,
                                "sql": "SELECT a FROM t LIMIT 1"}) + "\n")
        status, out = self.run_check([])
        self.assertEqual(status, 0, out)
        self.assertIn("0 distinct statements", out)


if __name__ == "__main__":
    unittest.main()
