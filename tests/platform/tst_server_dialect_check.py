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
        """Logs (line, sql) pairs of src/area/Rows.cpp; returns the status and the printout."""
        with open(os.path.join(self.log, "1-a.jsonl"), "w", encoding="utf-8") as f:
            for line, sql in statements:
                # As the compiler names a file: relative to the build folder.
                record = {"file": "../src/area/Rows.cpp", "line": line, "sql": sql}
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
        self.assertIn("statement sites reached: 2 of 3", out)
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
                    "SELECT a FROM t WHERE b = '00000101-00000110' AND c = 'x' + 'y'"]:
            with self.subTest(sql=sql):
                status, out = self.run_check([(16, sql)])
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
