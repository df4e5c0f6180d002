#!/usr/bin/python3
"""The server-dialect check of the suite.

While the suite runs on SQLite, the data layer writes every statement as SQL
Server would receive it (the dialect pieces in their server form), with the
place in the source that handed it over (KARSODEL_SQL_LOG_DIR: one
JSON-lines file per process). This check reads that log after the suite and
fails on a statement of src that is not valid T-SQL, that holds a construct
SQL Server 2000 lacks or reads otherwise (SQLite's own functions and forms
among them), or that the server refuses when it compiles it (a column beside
an aggregate outside GROUP BY, a GROUP BY of a select alias, DISTINCT with
ORDER BY of a column not selected, an aggregate of a subquery, ORDER BY in a
subquery without TOP, a UNION's ORDER BY of a name its first select list
lacks). It also finds the statement sites of src (the string literals a
statement starts with) and names those no logged statement reached; a
statement only SQLite receives is none. Each record also
names the type of every value bound to the statement (text, date, datetime,
int, ...): a text bound to a column that the README's server database
section lists as a date fails too, as the server would read that text by
the login's language.

    server_dialect_check.py --log DIR --source ROOT --build BUILD

Python 3 with Debian's python3-sqlglot only.
"""

import argparse
import json
import os
import re
import sys

STATEMENT_START = re.compile(r"\s*(SELECT|INSERT|UPDATE|DELETE|SET)\s")
# Statements of the data layer that only SQLite receives: those naming
# SQLite's own tables and functions, and those the source hands to
# sqliteOnly("...") (the upkeep of the embedded file).
SQLITE_ONLY = re.compile(r"sqlite_|last_insert_rowid")
SQLITE_ONLY_MARK = "sqliteOnly"
CALL_BEFORE = re.compile(r"([A-Za-z_][A-Za-z_0-9]*)\s*\(\s*$")
# The data layer wraps the other files' statements (the insert batch).
DATA_LAYER = "src/platform/db/"


# --- Statement sites in the C++ sources -----------------------------------

ESCAPES = {"n": "\n", "t": "\t", "r": "\r", "0": "\0", "\\": "\\", '"': '"', "'": "'", "?": "?", "a": "\a",
           "b": "\b", "f": "\f", "v": "\v"}


def decode_escapes(body):
    out = []
    i = 0
    while i < len(body):
        c = body[i]
        if c == "\\" and i + 1 < len(body):
            n = body[i + 1]
            if n == "x":
                m = re.match(r"[0-9a-fA-F]+", body[i + 2:])
                out.append(chr(int(m.group(0), 16)) if m else "x")
                i += 2 + (len(m.group(0)) if m else 0)
                continue
            out.append(ESCAPES.get(n, n))
            i += 2
            continue
        out.append(c)
        i += 1
    return "".join(out)


WORD = re.compile(r"[A-Za-z_][A-Za-z_0-9]*")
CHARACTER = re.compile(r"'(?:\\.|[^'\\\n])*'")
RAW_OPENING = re.compile(r'"([^()\\ ]{0,16})\(')
STRING_PREFIXES = ("u8", "u", "U", "L", "R", "u8R", "uR", "UR", "LR")


def string_literals(source, with_call=False):
    """The string literals of a C++ source outside comments, adjacent ones
    joined as the compiler joins them: [(line, text)], or with_call
    [(line, text, call)], call the name of the function the literal is the
    first argument of (None when it is not)."""
    literals = []  # [line, text, call]
    joinable = False  # nothing but blanks and comments since the last literal
    i, line, n = 0, 1, len(source)
    while i < n:
        word = WORD.match(source, i)
        prefix = word.group(0) if word and source.startswith('"', word.end()) else None
        c = source[i]
        if c.isspace():
            line += c == "\n"
            i += 1
        elif source.startswith("//", i):
            end = source.find("\n", i)
            i = n if end < 0 else end
        elif source.startswith("/*", i):
            end = source.find("*/", i + 2)
            end = n if end < 0 else end + 2
            line += source.count("\n", i, end)
            i = end
        elif c == "'":
            m = CHARACTER.match(source, i)
            i = m.end() if m else i + 1
            joinable = False
        elif c == '"' or prefix in STRING_PREFIXES:
            start = i
            prefix = prefix if c != '"' else ""
            i += len(prefix)
            start_line = line
            if prefix.endswith("R"):
                raw = RAW_OPENING.match(source, i)
                close = ")" + raw.group(1) + '"'
                end = source.find(close, raw.end())
                end = n if end < 0 else end
                text = source[raw.end():end]
                i = end + len(close)
                line += text.count("\n")
            else:
                j = i + 1
                while j < n and source[j] not in '"\n':
                    j += 2 if source[j] == "\\" else 1
                text = decode_escapes(source[i + 1:j])
                i = j + 1
            if joinable and literals:
                literals[-1][1] += text
            else:
                call = CALL_BEFORE.search(source, max(0, start - 80), start)
                literals.append([start_line, text, call.group(1) if call else None])
            joinable = True
        else:
            i = word.end() if word else i + 1
            joinable = False
    return [tuple(lit) if with_call else (lit[0], lit[1]) for lit in literals]


class Site:
    def __init__(self, path, line, text):
        self.path = path
        self.line = line
        self.text = text
        pieces = re.split(r"%\d+", text.lstrip())
        self.anchored = re.compile(".*?".join(re.escape(p) for p in pieces), re.S)

    def name(self):
        return "%s:%d" % (self.path, self.line)

    def starts(self, sql):
        """True when a statement of `sql` (or of its batch) starts with this site's text."""
        if self.anchored.match(sql):
            return True
        return any(self.anchored.match(sql, m.end()) for m in re.finditer(r";\s*", sql))

    def within(self, sql):
        return self.anchored.search(sql) is not None


def find_sites(root, sqlite_only=None):
    """The statement sites of src; those only SQLite receives are left out
    (appended to `sqlite_only` when given)."""
    sites = []
    src = os.path.join(root, "src")
    for folder, _, files in os.walk(src):
        for f in sorted(files):
            if not f.endswith((".cpp", ".h")):
                continue
            path = os.path.join(folder, f)
            rel = os.path.relpath(path, root).replace(os.sep, "/")
            with open(path, encoding="utf-8") as fh:
                source = fh.read()
            for line, text, call in string_literals(source, with_call=True):
                if not STATEMENT_START.match(text):
                    continue
                if call == SQLITE_ONLY_MARK or SQLITE_ONLY.search(text):
                    if sqlite_only is not None:
                        sqlite_only.append(Site(rel, line, text))
                else:
                    sites.append(Site(rel, line, text))
    sites.sort(key=lambda s: (s.path, s.line))
    return sites


# --- The log ----------------------------------------------------------------

def read_log(folder, root, build):
    """The logged statements whose place is in src: {(path, line, sql,
    types)}, types the bound values' types in order (None when unlogged).
    A place is named as the compiler was given the file: relative ones are
    read from the build folder. A place outside the source tree (a statement
    made inside a library template such as std::make_unique) tells nothing
    of where its text comes from: such statements are checked too, under
    their outside place (the tests' and benchmarks' own are not)."""
    records = set()
    if not os.path.isdir(folder):
        return records
    root = os.path.realpath(root)
    for f in sorted(os.listdir(folder)):
        if not f.endswith(".jsonl"):
            continue
        with open(os.path.join(folder, f), encoding="utf-8") as fh:
            for raw in fh:
                raw = raw.strip()
                if not raw:
                    continue
                try:
                    r = json.loads(raw)
                except ValueError:
                    continue  # a line cut by a process that was killed
                real = os.path.realpath(os.path.join(build, r["file"]))
                path = os.path.relpath(real, root).replace(os.sep, "/")
                if path.startswith("../"):
                    path = real
                if path.startswith(("src/", "/")):
                    types = r.get("types")
                    records.add((path, int(r["line"]), r["sql"], tuple(types) if types is not None else None))
    return records


def place_statements(records, sites):
    """Each record's site and the set of sites reached."""
    by_file = {}
    for s in sites:
        by_file.setdefault(s.path, []).append(s)
    placed = {}
    reached = set()
    for record in records:
        path, line, sql = record[:3]
        candidates = [s for s in by_file.get(path, []) if s.starts(sql)]
        if not candidates:
            candidates = [s for s in sites if s.starts(sql)]
            candidates.sort(key=lambda s: -len(s.text))
            candidates = candidates[:1]
        else:
            candidates.sort(key=lambda s: (abs(s.line - line), -s.line))
        site = candidates[0] if candidates else None
        placed[record] = site
        if site:
            reached.add(site)
    # A site whose text lies inside another statement (a subquery, the
    # insert batch's head) counts as reached too.
    for s in sites:
        if s in reached:
            continue
        for path, _, sql, _ in records:
            if (path == s.path or s.path.startswith(DATA_LAYER)) and s.within(sql):
                reached.add(s)
                break
    return placed, reached


# --- T-SQL checks -----------------------------------------------------------

TOKEN = re.compile(
    r"""(?P<space>\s+)
      | (?P<comment>--[^\n]*|/\*.*?\*/)
      | (?P<nstr>[Nn]'(?:[^']|'')*')
      | (?P<str>'(?:[^']|'')*')
      | (?P<dq>"(?:[^"]|"")*")
      | (?P<bracket>\[[^\]]*\])
      | (?P<word>[^\W\d][\w@#$]*|[@#][\w@#$]*)
      | (?P<number>\d+(?:\.\d*)?)
      | (?P<op>\|\||==|<>|<=|>=|!=|.)""",
    re.S | re.X)

# Functions SQL Server 2000 lacks or that are SQLite's own.
FUNCTIONS = {
    "IFNULL": "IFNULL", "SUBSTR": "SUBSTR", "INSTR": "INSTR", "LENGTH": "LENGTH", "GROUP_CONCAT": "GROUP_CONCAT",
    "STRFTIME": "strftime", "DATE": "date()", "DATETIME": "datetime()", "TIME": "time()", "JULIANDAY": "julianday",
    "CONCAT": "CONCAT", "IIF": "IIF", "TRY_CAST": "TRY_CAST", "TRY_CONVERT": "TRY_CONVERT",
    "STRING_AGG": "STRING_AGG", "FORMAT": "FORMAT", "TRIM": "TRIM", "TOTAL": "TOTAL",
    "PRINTF": "printf", "TYPEOF": "typeof", "RANDOM": "random()", "HEX": "hex", "UNHEX": "unhex",
    "LAST_INSERT_ROWID": "last_insert_rowid", "CHANGES": "changes()", "TOTAL_CHANGES": "total_changes()",
    "ZEROBLOB": "zeroblob", "RANDOMBLOB": "randomblob", "LIKELY": "likely", "UNLIKELY": "unlikely",
    "LIKELIHOOD": "likelihood", "QUOTE": "quote()",
}
# SQLite's collations; the server's are named otherwise (Chinese_PRC_BIN).
SQLITE_COLLATIONS = ("NOCASE", "RTRIM", "BINARY")
# Functions the server takes only with other numbers of arguments than
# SQLite: the name, the counts it refuses and what the check says.
ARGUMENTS = {
    "ROUND": (lambda n: n < 2, "ROUND with one argument"),
    "MAX": (lambda n: n > 1, "MAX of several values"),
    "MIN": (lambda n: n > 1, "MIN of several values"),
    "SUBSTRING": (lambda n: n != 3, "SUBSTRING without a length"),
}
# The statements that name an object IF [NOT] EXISTS in SQLite.
OBJECT_WORDS = ("TABLE", "INDEX", "VIEW", "TRIGGER")
# A date written other than 'yyyyMMdd' (which the server reads alike under
# every language and date format): 2024-01-31, 2024/1/31, 31.01.2024, ...
DATE_TEXT = re.compile(r"\s*(\d{4}[-/.年]\d{1,2}|\d{1,2}[-/.]\d{1,2}[-/.]\d{2,4})")


def tokens(sql):
    out = []
    for m in TOKEN.finditer(sql):
        kind = m.lastgroup
        if kind in ("space", "comment"):
            continue
        out.append((kind, m.group(0)))
    return out


def closing(toks, i):
    """The index of the parenthesis closing the one at `i`, and the count of
    the arguments between them (commas at their own depth, plus one)."""
    depth, count = 0, 1
    for j in range(i, len(toks)):
        t = toks[j][1]
        if t == "(":
            depth += 1
        elif t == ")":
            depth -= 1
            if depth == 0:
                return j, count
        elif t == "," and depth == 1:
            count += 1
    return len(toks), count


def constructs(sql):
    """The constructs of `sql` that SQL Server 2000 lacks or reads otherwise."""
    found = []
    toks = tokens(sql)
    words = [t[1].upper() if t[0] == "word" else None for t in toks]

    def after(i, n=1):
        return toks[i + n][1].upper() if i + n < len(toks) else ""

    statement_start = True
    for i, (kind, text) in enumerate(toks):
        w = words[i]
        nxt = after(i)
        if kind == "op" and text == "||":
            found.append("||")
        elif kind == "dq":
            found.append("a string in double quotes")
        elif kind == "str":
            body = text[1:-1].replace("''", "'")
            if any(ord(c) > 127 for c in body):
                found.append("a Chinese literal without N: " + text)
            elif DATE_TEXT.match(body):
                found.append("a date literal other than 'yyyyMMdd': " + text)
        elif kind == "nstr":
            body = text[2:-1]
            if DATE_TEXT.match(body):
                found.append("a date literal other than 'yyyyMMdd': " + text)
        elif kind == "op" and text == "==":
            found.append("==")
        elif w in ("LIMIT",):
            found.append("LIMIT")
        elif w == "GLOB":
            found.append("GLOB")
        elif w == "NULLS" and nxt in ("FIRST", "LAST"):
            found.append("NULLS " + nxt)
        elif w == "IF" and i > 0 and words[i - 1] in OBJECT_WORDS and (
                nxt == "EXISTS" or (nxt == "NOT" and after(i, 2) == "EXISTS")):
            found.append("IF NOT EXISTS" if nxt == "NOT" else "IF EXISTS")
        elif w == "VALUES" and nxt == "(" and after(closing(toks, i + 1)[0]) == ",":
            found.append("several rows in one VALUES")
        elif w in ARGUMENTS and nxt == "(" and ARGUMENTS[w][0](closing(toks, i + 1)[1]):
            found.append(ARGUMENTS[w][1])
        elif w in ("OFFSET", "FETCH"):
            found.append("OFFSET/FETCH")
        elif w in ("TRUE", "FALSE"):
            found.append(w)
        elif w == "RETURNING":
            found.append("RETURNING")
        elif w == "INSERT" and nxt == "OR":
            found.append("INSERT OR")
        elif w == "ON" and nxt == "CONFLICT":
            found.append("ON CONFLICT")
        elif w == "AS" and nxt in ("TEXT", "REAL", "INTEGER"):
            found.append("CAST AS " + nxt)
        elif w == "AS" and nxt in ("DATE", "TIME") and after(i, 2) in (")", "("):
            found.append("CAST AS " + nxt)
        elif w == "TOP" and nxt in ("(", "?"):
            found.append("TOP (n) or TOP ?")
        elif w == "OVER" and nxt == "(":
            found.append("OVER")
        elif w == "WITH" and nxt != "(":
            found.append("WITH ... AS (")
        elif w == "MERGE" and statement_start:
            found.append("MERGE")
        elif w in FUNCTIONS and nxt == "(":
            found.append(FUNCTIONS[w])
        elif w in ("ROWID", "_ROWID_") and nxt != "(":
            found.append("rowid")
        elif w and w.startswith("SQLITE_"):
            found.append("SQLite's own " + text)
        elif w == "COLLATE" and nxt in SQLITE_COLLATIONS:
            found.append("COLLATE " + nxt)
        elif w == "IS" and (nxt == "DISTINCT" or (nxt == "NOT" and after(i, 2) == "DISTINCT")):
            found.append("IS NOT DISTINCT FROM" if nxt == "NOT" else "IS DISTINCT FROM")
        elif w == "IS" and nxt != "NULL" and not (nxt == "NOT" and after(i, 2) == "NULL"):
            found.append("IS as a comparison")
        statement_start = kind == "op" and text == ";"
    return found


# --- What the server refuses when it compiles a statement -------------------


def _children(node):
    for value in node.args.values():
        for child in value if isinstance(value, list) else [value]:
            if hasattr(child, "args"):
                yield child


def _own(node, kinds, stop=()):
    """The nodes of `kinds` in `node`'s own expression: not inside a nested
    query, nor inside one of `stop` (the node itself may be one)."""
    from sqlglot import exp
    out = []

    def visit(n, top):
        if isinstance(n, tuple(stop)) or (not top and isinstance(n, (exp.Select, exp.Subquery, exp.Union))):
            return
        if isinstance(n, kinds):
            out.append(n)
        for c in _children(n):
            visit(c, False)

    visit(node, True)
    return out


def _bare_columns(node):
    """The columns of `node` outside aggregates and nested queries (a
    collation's name is none)."""
    from sqlglot import exp
    return [c for c in _own(node, (exp.Column,), stop=(exp.AggFunc,))
            if not (isinstance(c.parent, exp.Collate) and c.parent.args.get("expression") is c)]


def _text(node):
    return node.sql(dialect="tsql").casefold()


def _unaliased(node):
    from sqlglot import exp
    return node.this if isinstance(node, exp.Alias) else node


def _is_ordinal(node):
    from sqlglot import exp
    return isinstance(node, exp.Literal) and not node.is_string


def _output_names(select):
    from sqlglot import exp
    names = set()
    for item in select.expressions:
        if isinstance(item, exp.Alias):
            names.add(item.alias.casefold())
        elif isinstance(item, exp.Column):
            names.add(item.name.casefold())
    return names


def _leaves(node):
    """The selects of a UNION, left to right (a select alone: itself)."""
    from sqlglot import exp
    if isinstance(node, exp.Union):
        return _leaves(node.this) + _leaves(node.expression)
    if isinstance(node, exp.Subquery):
        return _leaves(node.this)
    return [node] if isinstance(node, exp.Select) else []


def _order(select):
    order = select.args.get("order")
    return [o.this for o in order.expressions] if order else []


def _aggregate_faults(select, order):
    """A column outside an aggregate that the GROUP BY does not hold (the
    select list, HAVING, its ORDER BY `order`), and a GROUP BY of a select
    alias."""
    from sqlglot import exp
    group = select.args.get("group")
    groups = list(group.expressions) if group else []
    having = select.args.get("having")
    aggregated = groups or any(_own(e, (exp.AggFunc,)) for e in select.expressions) or having is not None
    if not aggregated:
        return []
    found = []
    aliases = {}
    for item in select.expressions:
        if isinstance(item, exp.Alias):
            aliases[item.alias.casefold()] = item.this
    for g in groups:
        if isinstance(g, exp.Column) and not g.table and g.name.casefold() in aliases:
            named = aliases[g.name.casefold()]
            if not (isinstance(named, exp.Column) and named.name.casefold() == g.name.casefold()):
                found.append("GROUP BY of a select alias: " + g.name)
    grouped_texts = {_text(g) for g in groups}
    grouped_names = {g.name.casefold() for g in groups if isinstance(g, exp.Column)}

    def check(expr, where):
        if _text(expr) in grouped_texts:
            return
        for c in _bare_columns(expr):
            if c.name.casefold() not in grouped_names:
                problem = "a column beside an aggregate, not in GROUP BY (%s): %s" % (where, c.sql(dialect="tsql"))
                if problem not in found:
                    found.append(problem)

    for item in select.expressions:
        check(_unaliased(item), "select list")
    if having is not None:
        check(having.this, "HAVING")
    item_texts = {_text(_unaliased(i)) for i in select.expressions}
    for o in order:
        if _is_ordinal(o) or _text(o) in item_texts or (
                isinstance(o, exp.Column) and not o.table and o.name.casefold() in aliases):
            continue
        check(o, "ORDER BY")
    return found


def compile_faults(sql):
    """What SQL Server refuses when it compiles `sql` though it parses."""
    import sqlglot
    from sqlglot import exp
    try:
        statements = sqlglot.parse(sql, read="tsql")
    except Exception:
        return []
    found = []

    def add(problem):
        if problem not in found:
            found.append(problem)

    for st in statements:
        if st is None:
            continue
        # The selects whose ORDER BY orders the statement's result.
        top = st.expression if isinstance(st, exp.Insert) else st
        leaves = _leaves(top)
        for n, leaf in enumerate(leaves):
            if n < len(leaves) - 1 and _order(leaf):
                add("ORDER BY inside a UNION")
        if isinstance(top, exp.Union) and leaves:
            # Its ORDER BY names the first select list's columns (or
            # repeats one of its items that has no alias).
            names = _output_names(leaves[0])
            texts = {_text(i) for i in leaves[0].expressions if not isinstance(i, exp.Alias)}
            for o in _order(leaves[-1]):
                if _is_ordinal(o) or _text(o) in texts:
                    continue
                if not isinstance(o, exp.Column) or o.name.casefold() not in names:
                    add("UNION ... ORDER BY of a name not in the first select list: " + o.sql(dialect="tsql"))
        for select in st.find_all(exp.Select):
            if select not in leaves and _order(select) and not select.args.get("limit"):
                add("ORDER BY in a subquery or derived table without TOP")
            # The parser gives a UNION's ORDER BY to its last select.
            order = [] if len(leaves) > 1 and select is leaves[-1] else _order(select)
            for problem in _aggregate_faults(select, order):
                add(problem)
            if select.args.get("distinct") and order:
                texts = {_text(_unaliased(i)) for i in select.expressions}
                names = _output_names(select)
                for o in order:
                    if not (_is_ordinal(o) or _text(o) in texts or
                            (isinstance(o, exp.Column) and o.name.casefold() in names)):
                        add("DISTINCT with ORDER BY of a column not selected: " + o.sql(dialect="tsql"))
        for agg in st.find_all(exp.AggFunc):
            inner = [n for n in agg.find_all(exp.AggFunc, exp.Subquery, exp.Select) if n is not agg]
            if inner:
                add("an aggregate of a subquery or an aggregate: " + agg.sql(dialect="tsql")[:60])
    return found


def grammar_error(sql):
    """None when `sql` parses as T-SQL, else the parser's message."""
    import sqlglot
    try:
        statements = sqlglot.parse(sql, read="tsql")
    except Exception as e:  # ParseError, TokenError
        return str(e).splitlines()[0] if str(e) else type(e).__name__
    if not any(s is not None for s in statements):
        return "no statement"
    return None


# --- Bound values and their columns -------------------------------------------

SERVER_SECTION = "## The firm's server database"


def readme_server_rows(root):
    """(header, cells) of each data row of the tables in the README's server
    database section, the header as it stands."""
    try:
        with open(os.path.join(root, "README.md"), encoding="utf-8") as f:
            text = f.read()
    except OSError:
        return
    start = text.find(SERVER_SECTION)
    if start < 0:
        return
    end = text.find("\n## ", start + len(SERVER_SECTION))
    header = None
    for line in text[start:end if end > 0 else len(text)].splitlines():
        line = line.strip()
        if not line.startswith("|"):
            header = None
            continue
        cells = [c.strip() for c in line.strip("|").split("|")]
        if header is None:
            header = cells
            continue
        if set(line) <= set("|-: "):
            continue
        yield header, cells


def readme_date_columns(root):
    """{table: {column}} of the date columns the README's server database
    section lists (the "dates" column of its tables), names casefolded."""
    dates = {}
    for header, cells in readme_server_rows(root):
        header = [c.lower() for c in header]
        if "dates" not in header:
            continue
        named = re.sub(r"\([^)]*\)", "", cells[header.index("dates")])
        columns = {c.strip().casefold() for c in named.split(",") if c.strip()}
        for table in cells[header.index("table")].split(","):
            dates.setdefault(table.strip().casefold(), set()).update(columns)
    return dates


BOUND = "__bound%d__"
BOUND_NAME = re.compile(r"^__bound(\d+)__$")


def numbered(sql):
    """`sql` with its '?' made the names __bound0__, __bound1__, ... (in the
    order the values are bound) and their count."""
    out, count = [], 0
    for m in TOKEN.finditer(sql):
        if m.lastgroup == "op" and m.group(0) == "?":
            out.append(" " + BOUND % count + " ")
            count += 1
        else:
            out.append(m.group(0))
    return "".join(out), count


def bound_columns(sql):
    """For each '?' of `sql`, in order, ([tables], column, role) of the
    column its value is compared with (role "compared"), assigned to or
    inserted into ("stored"), or None. An unqualified column may belong to
    any table of the statement."""
    import sqlglot
    from sqlglot import exp

    text, count = numbered(sql)
    result = [None] * count
    try:
        statements = sqlglot.parse(text, read="tsql")
    except Exception:
        return result

    def number(node):
        m = BOUND_NAME.match(node.name) if isinstance(node, exp.Column) else None
        return int(m.group(1)) if m else None

    transparent = (exp.Coalesce, exp.Paren, exp.Cast, exp.If, exp.Case)
    compared = (exp.EQ, exp.NEQ, exp.GT, exp.GTE, exp.LT, exp.LTE, exp.Like)

    def column_beside(node):
        while isinstance(node.parent, transparent):
            node = node.parent
        parent = node.parent
        if isinstance(parent, compared):
            other = parent.this if parent.expression is node else parent.expression
        elif isinstance(parent, (exp.Between, exp.In)) and parent.this is not node:
            other = parent.this
        else:
            return None
        while isinstance(other, transparent):
            other = other.this
        return other if isinstance(other, exp.Column) and number(other) is None else None

    for st in statements:
        if st is None:
            continue
        aliases = {}
        for t in st.find_all(exp.Table):
            aliases[t.name.casefold()] = t.name
            aliases[t.alias_or_name.casefold()] = t.name
        tables = sorted(set(aliases.values()))
        if isinstance(st, exp.Insert) and isinstance(st.this, exp.Schema):
            names = [c.name for c in st.this.expressions]
            # INSERT ... VALUES (...), or INSERT ... SELECT ?, ? WHERE ...
            rows = list(st.expression.find_all(exp.Tuple)) if isinstance(st.expression, exp.Values) else \
                [st.expression] if isinstance(st.expression, exp.Select) else []
            for row in rows:
                for name, value in zip(names, row.expressions):
                    n = number(value)
                    if n is not None:
                        result[n] = ([st.this.this.name], name, "stored")
        for node in st.find_all(exp.Column):
            n = number(node)
            if n is None or result[n] is not None:
                continue
            other = column_beside(node)
            if other is not None:
                qualifier = other.table
                comparison = other.parent
                while isinstance(comparison, transparent):
                    comparison = comparison.parent
                assigned = isinstance(comparison, exp.EQ) and isinstance(comparison.parent, exp.Update) and \
                    comparison in comparison.parent.expressions
                result[n] = ([aliases.get(qualifier.casefold(), qualifier)] if qualifier else tables, other.name,
                             "stored" if assigned else "compared")
    return result


def dates_bound_as_text(sql, signatures, dates):
    """The date columns of `sql` that a logged run bound a text to."""
    if not signatures:
        return []
    found = []
    columns = bound_columns(sql)
    for types in sorted(signatures):
        if len(types) != len(columns):
            continue
        for n, (kind, column) in enumerate(zip(types, columns)):
            if kind not in ("text", "unicode") or column is None:
                continue
            tables, name, _ = column
            for table in tables:
                if name.casefold() in dates.get(table.casefold(), ()):
                    problem = "a date bound as text: %s.%s (value %d)" % (table, name, n + 1)
                    if problem not in found:
                        found.append(problem)
    return found


# --- Columns compared with a Chinese text -------------------------------------

NVARCHAR_HEADER = "`nvarchar` column"


def readme_nvarchar_columns(root):
    """{(table, column)} of the README's list of columns that must be
    nvarchar on 2000 (the table of the server database section whose first
    heading is `nvarchar` column), casefolded."""
    listed = set()
    for header, cells in readme_server_rows(root):
        if header[0] != NVARCHAR_HEADER:
            continue
        table, _, column = cells[0].partition(".")
        listed.add((table.strip().casefold(), column.strip().casefold()))
    return listed


SCHEMA_TABLE = re.compile(r"CREATE\s+TABLE\s+(?:IF\s+NOT\s+EXISTS\s+)?(\S+)\s*\((.*?)\n\);", re.S | re.I)
SCHEMA_INDEX = re.compile(r"CREATE\s+(?:UNIQUE\s+)?INDEX\s+(?:IF\s+NOT\s+EXISTS\s+)?\S+\s+ON\s+(\S+)\s*\(([^)]*)\)",
                          re.I)


def schema_keys(root):
    """The columns of db/schema.sql's tables, and the columns that lead an
    index or a key: ({table: {column}}, {(table, column)}), casefolded."""
    columns, leading = {}, set()
    try:
        with open(os.path.join(root, "db", "schema.sql"), encoding="utf-8") as f:
            text = f.read()
    except OSError:
        return columns, leading
    text = re.sub(r"--[^\n]*", "", text)
    for m in SCHEMA_TABLE.finditer(text):
        table = m.group(1).casefold()
        names = columns.setdefault(table, set())
        for item in m.group(2).split("\n"):
            item = item.strip().rstrip(",")
            if not item:
                continue
            key = re.match(r"(?:PRIMARY\s+KEY|UNIQUE)\s*\(\s*([^,)\s]+)", item, re.I)
            if key:
                leading.add((table, key.group(1).casefold()))
                continue
            name = item.split()[0]
            names.add(name.casefold())
            if re.search(r"\b(PRIMARY\s+KEY|UNIQUE)\b", item, re.I):
                leading.add((table, name.casefold()))
    for m in SCHEMA_INDEX.finditer(text):
        first = m.group(2).split(",")[0].split()[0]
        leading.add((m.group(1).casefold(), first.casefold()))
    return columns, leading


def compared_with_unicode(sql, signatures, columns, leading, kinds=("unicode",)):
    """{(table, column)} of the columns that lead an index or key and that a
    logged run of `sql` compared with a text the server is sent as NVARCHAR
    (or a value of one of `kinds`)."""
    found = set()
    if not signatures:
        return found
    bound = bound_columns(sql)
    for types in signatures:
        if len(types) != len(bound):
            continue
        for kind, column in zip(types, bound):
            if kind not in kinds or column is None or column[2] != "compared":
                continue
            tables, name, _ = column
            for table in tables:
                key = (table.casefold(), name.casefold())
                if key in leading and name.casefold() in columns.get(key[0], ()):
                    found.add(key)
    return found


def twin_of(key, listed):
    """The listed column that holds the same record number as `key` in
    another table (its header's or its lines'): the same name, or the name
    with the table's own prefix (票据领用清单.领用记录编号 beside
    票据领用记录.票据领用记录编号); None when none is listed. Such a column
    meets the same texts as its twin, whatever values this run bound."""
    table, column = key
    if not column.endswith("编号"):
        return None
    for other_table, other in sorted(listed):
        shorter = min(column, other, key=len)
        # More than a bare 编号 in common.
        if other_table != table and len(shorter) > 4 and (other.endswith(column) or column.endswith(other)):
            return other_table, other
    return None


# --- The check ----------------------------------------------------------------

def check(log, root, build, out=sys.stdout):
    """Prints the findings; returns the exit status (1 on a failing statement)."""
    sqlite_only = []
    sites = find_sites(root, sqlite_only)
    records = read_log(log, root, build)
    placed, reached = place_statements(records, sites)

    dates = readme_date_columns(root)
    listed = readme_nvarchar_columns(root)
    schema_columns, leading = schema_keys(root)
    compared = {}
    failures = []
    distinct = {}
    for record in sorted(records, key=lambda r: (r[0], r[1], r[2], r[3] or ())):
        distinct.setdefault(record[2], []).append(record)
    for sql, where in sorted(distinct.items()):
        problems = []
        error = grammar_error(sql)
        if error:
            problems.append("not valid T-SQL (%s)" % error)
        problems += constructs(sql)
        if "/*<*/" in sql:
            problems.append("a dialect piece in its SQLite form")
        if not error:
            problems += compile_faults(sql)
        signatures = {r[3] for r in where if r[3] is not None}
        problems += dates_bound_as_text(sql, signatures, dates)
        for key in compared_with_unicode(sql, signatures, schema_columns, leading):
            compared.setdefault(key, []).append(where)
            if key not in listed:
                problems.append("a Chinese text compared with %s.%s, which leads an index or key: the README's "
                                "list of nvarchar columns lacks it" % key)
        # A record number compared with a bound text is Chinese when the
        # clerk's prefix is, though the suite bound an ASCII one here.
        for key in compared_with_unicode(sql, signatures, schema_columns, leading, ("text", "unicode")):
            twin = twin_of(key, listed)
            if key not in listed and twin:
                problems.append("a record number compared with %s.%s, which leads an index or key: its twin "
                                "%s.%s is in the README's list of nvarchar columns, and it is not" % (key + twin))
        if problems:
            places = sorted({placed[r].name() if placed[r] else "%s:%d" % (r[0], r[1]) for r in where})
            failures.append((places, problems, sql))

    for places, problems, sql in failures:
        print("FAIL %s: %s\n    %s" % (", ".join(places), "; ".join(problems), sql), file=out)
    print("server dialect: %d distinct statements of src, %d failing" % (len(distinct), len(failures)), file=out)
    print("columns leading an index or key compared with a Chinese text: %s" %
          (", ".join("%s.%s" % key for key in sorted(compared)) or "none"), file=out)
    stale = sorted(listed - set(compared))
    if stale:
        print("listed as nvarchar, compared with no Chinese text in this run: %s" %
              ", ".join("%s.%s" % key for key in stale), file=out)
    print("statement sites reached: %d of %d (and %d only SQLite receives)" % (len(reached), len(sites),
                                                                             len(sqlite_only)), file=out)
    unreached = [s for s in sites if s not in reached]
    if unreached:
        print("sites never reached (by the statements of this run):", file=out)
        for s in unreached:
            print("  %s  %s" % (s.name(), " ".join(s.text.split())[:100]), file=out)
    unplaced = sorted({(r[0], r[1]) for r, s in placed.items() if s is None})
    if unplaced:
        print("statements placed on no statement site of src:", file=out)
        for path, line in unplaced:
            print("  %s:%d" % (path, line), file=out)
    return 1 if failures else 0


def main(argv):
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--log", required=True, help="the folder the suite's processes wrote")
    p.add_argument("--source", required=True, help="the source tree's root")
    p.add_argument("--build", required=True, help="the build folder (the compiler's names of files are relative to it)")
    a = p.parse_args(argv)
    return check(a.log, a.source, a.build)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
