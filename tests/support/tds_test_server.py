#!/usr/bin/python3
"""A minimal TDS server for the server-route tests.

It answers the client's driver (FreeTDS through unixODBC) as SQL Server 2000
(8.00.2039, announced as "Microsoft SQL Server") does at TDS 7.1, or, to a
driver that asks for TDS 7.3 or later, as SQL Server 2008 (10.00.1600) does
at 7.3, from a store kept in memory:

- pre-login (no encryption) and login (TDS 7.3 when asked for 7.3 or later,
  else 7.1);
- at 7.3: ALL_HEADERS before each request, the transaction manager's
  requests (BEGIN, COMMIT, ROLLBACK, answered with ENVCHANGE 8, 9 and 10 and
  the transaction's descriptor; ENVCHANGE 10 also when a deadlock undoes
  it), eight-byte row counts and four-byte user types, nvarchar(max) and
  varchar(max) as PLP, NBCROW for a row with Nulls, and DATE, TIME and
  DATETIME2 parameters;
- language batches, and RPCs: sp_executesql, sp_prepexec, sp_prepare,
  sp_execute, sp_unprepare, and sp_cursoropen for a statement that opens no
  cursor (it runs directly, as the server says with message 16954);
- attention: the rest of the request's answer is dropped and the
  acknowledgement sent;
- the statements: CREATE TABLE; SELECT, INSERT, UPDATE and DELETE in the
  T-SQL the client sends (joins, subqueries, aggregates, EXISTS, IN, CASE,
  TOP, table hints, COLLATE, LIKE with T-SQL's patterns, the functions
  COUNT, SUM, MIN, MAX, AVG, COALESCE, NULLIF, UPPER, LOWER, LTRIM, RTRIM,
  SUBSTRING, REPLACE, LEN, CHARINDEX, ABS, ROUND, CAST, SCOPE_IDENTITY,
  object_id and OBJECTPROPERTY over sysobjects); SET (TEXTSIZE,
  QUOTED_IDENTIFIER, LOCK_TIMEOUT, NOCOUNT, DATEFORMAT, others taken without
  effect); the transaction statements, BEGIN, COMMIT and ROLLBACK, and the
driver's IF @@TRANCOUNT > 0 before them (one session's transaction undone
at a time: the tests' clients take turns). What T-SQL
  does not have (LIMIT, GLOB, ||) is refused as a syntax error, and an
  unknown function (sqlite_version()) with error 195. The statements run on
  an SQLite database in memory, in the collation Chinese_PRC_CI_AS compares
  with (case and trailing blanks ignored).

Columns are declared and given back as the server does: nvarchar(n) as
NVARCHAR of 2n bytes, nchar(n) as NCHAR, varchar(n) and char(n) as VARCHAR
and CHAR of n bytes in the database's code page (936), ntext and text with
their text pointers and four-byte lengths, image alike; a computed text as
nvarchar or varchar as long as its longest value (ntext and text beyond
4,000 and 8,000). A text longer than its column is refused with error 8152
(in characters for nvarchar, in code-page bytes for varchar); values of any
length go in and out up to the session's text size.

Like the server, a SET lasts for the session only when it comes in a
language batch: in an RPC it reverts when the call returns. A login with the
ODBC flag (FreeTDS sets it on every login) starts its session with TEXTSIZE
2147483647 and QUOTED_IDENTIFIER ON ("x" is a name); one without it with
TEXTSIZE 4096 (text and image values come back cut at it) and
QUOTED_IDENTIFIER OFF ("x" is a string). Every session starts with
LOCK_TIMEOUT -1 and the login language's date format (--language; british
reads 'yyyy-mm-dd' text as year, day, month, as the server does). Text in the
database's code page (varchar and text values, literals without N) is read
as code page 936: what it cannot hold is stored as "?", without an error. A
statement on a table named by --held waits for a lock another user holds:
error 1222 after the session's LOCK_TIMEOUT, or until an attention. With
--silent-after-login the server takes the login and then answers nothing.

While it runs, lines on its standard input change what it does next (each
is answered with "ok" on its standard output once it holds):
    close-after-commit   the next COMMIT is answered and its connection
                         then closed
    close-under-commit kept|undone
                         the connection of the next COMMIT closes before
                         its answer, the work kept or undone
    break N HOW TEXT     the next result of a statement holding TEXT breaks
                         after N rows: HOW is an error number (1222, 1205,
                         which undoes the transaction, or 245) sent after
                         them, "drop" (the connection closes) or "silent"
                         (nothing more is answered)
    silent TEXT          the next request whose statement holds TEXT gets
                         no answer, nor does anything after it on that
                         connection (an attention neither)

Each request is appended to the --record file as one JSON line: its kind
(prelogin, login with its ODBC flag, batch, rpc, attention, unanswered,
closed), and for a batch its text, for an RPC the procedure, its statement,
its parameter declarations and the TDS type of each value passed. No
password and no value is recorded.

    tds_test_server.py --record FILE [--language us_english|british] [--held TABLE]...
                       [--silent-after-login]

Prints the port it listens on (127.0.0.1) and ends when its standard input
closes. Python 3's standard library only.
"""

import argparse
import codecs
import datetime
import decimal
import json
import re
import select
import socket
import sqlite3
import struct
import sys
import threading
import time

# --- Packets ------------------------------------------------------------------

BATCH, RPC, REPLY, ATTENTION, TRANSACTION_MANAGER, LOGIN7, PRELOGIN = 0x01, 0x03, 0x04, 0x06, 0x0E, 0x10, 0x12
PACKET_SIZE = 4096

TOKEN_COLMETADATA, TOKEN_ROW, TOKEN_NBCROW, TOKEN_DONE, TOKEN_DONEPROC, TOKEN_DONEINPROC = \
    0x81, 0xD1, 0xD2, 0xFD, 0xFE, 0xFF
TOKEN_ERROR, TOKEN_INFO, TOKEN_LOGINACK, TOKEN_ENVCHANGE = 0xAA, 0xAB, 0xAD, 0xE3
TOKEN_RETURNSTATUS, TOKEN_RETURNVALUE = 0x79, 0xAC
DONE_MORE, DONE_ERROR, DONE_COUNT, DONE_ATTN = 0x01, 0x02, 0x10, 0x20

# What the server says it is: SQL Server 2000 SP4 (8.00.2039) at TDS 7.1, or
# SQL Server 2008 (10.00.1600) at TDS 7.3 to a driver that asks for 7.3 or
# later.
PRODUCT = "Microsoft SQL Server"
PRODUCT_VERSION = bytes([8, 0, 0x07, 0xF7])
TDS_VERSION = 0x71000001
PRODUCT_VERSION_73 = bytes([10, 0, 0x06, 0x40])
TDS_VERSION_73 = 0x730B0003
# The transaction manager's requests (TDS 7.2 and later).
TM_BEGIN, TM_COMMIT, TM_ROLLBACK = 5, 7, 8
# LOGIN7's OptionFlags2: the client is an ODBC driver.
ODBC_FLAG = 0x02

# Chinese_PRC_CI_AS: LCID 0x0804, ignoring case, kana and width.
COLLATION = bytes([0x04, 0x08, 0xD0, 0x00, 0x00])

PROCS = {1: "sp_cursor", 2: "sp_cursoropen", 3: "sp_cursorprepare", 4: "sp_cursorexecute",
         5: "sp_cursorprepexec", 6: "sp_cursorunprepare", 7: "sp_cursorfetch", 8: "sp_cursoroption",
         9: "sp_cursorclose", 10: "sp_executesql", 11: "sp_prepare", 12: "sp_execute", 13: "sp_prepexec",
         14: "sp_prepexecrpc", 15: "sp_unprepare"}


def ucs2(text):
    return text.encode("utf-16-le")


def units(text):
    """The length of a text in UTF-16 code units, as the server counts."""
    return len(ucs2(text)) // 2


# The database's code page (Chinese_PRC: 936). Bytes it cannot read and
# characters it cannot hold become "?", as the server stores them: changed,
# without an error.
codecs.register_error("code_page_default", lambda e: ("?", e.start + 1))


def from_code_page(raw):
    return raw.decode("cp936", errors="code_page_default")


def in_code_page(text):
    return text.encode("cp936", errors="replace").decode("cp936")


def code_page_bytes(text):
    return text.encode("cp936", errors="replace")


def b_varchar(text):
    data = ucs2(text)
    return bytes([len(data) // 2]) + data


def us_varchar(text):
    data = ucs2(text)
    return struct.pack("<H", len(data) // 2) + data


class SqlError(Exception):
    def __init__(self, number, text, severity=16, state=1):
        super().__init__(text)
        self.number, self.text, self.severity, self.state = number, text, severity, state


class Cancelled(Exception):
    """An attention arrived while a statement waited."""


class Silenced(Exception):
    """The request is to get no answer."""


# --- Types --------------------------------------------------------------------------

EPOCH = datetime.datetime(1900, 1, 1)

INTEGERS = {"tinyint": 1, "smallint": 2, "int": 4, "bigint": 8}
WIDE = ("nvarchar", "nchar", "ntext")
NARROW = ("varchar", "char", "text")
TEXTS = WIDE + NARROW
LONG = ("ntext", "text", "image")
ALIASES = {"integer": "int", "numeric": "money", "decimal": "money", "smallmoney": "money", "real": "float",
           "smalldatetime": "datetime", "varbinary": "image", "binary": "image", "sysname": "nvarchar",
           "uniqueidentifier": "nvarchar", "timestamp": "image"}


class Type:
    """A column's declared type: its kind and, for a text, its width (in
    characters for nvarchar and nchar, in bytes for varchar and char)."""

    def __init__(self, kind, width=None, max=False):
        # `max`: declared nvarchar(max) or varchar(max), kept as ntext or
        # text, and sent as such at TDS 7.1 and as PLP from 7.2 on.
        self.kind, self.width, self.max = kind, width, max

    def __repr__(self):
        return "%s(%s)" % (self.kind, self.width) if self.width else self.kind


def declared_type(name, args):
    kind = name.lower()
    kind = ALIASES.get(kind, kind)
    if kind in ("nvarchar", "nchar", "varchar", "char"):
        if args and args[0].upper() == "MAX":
            return Type("ntext" if kind in WIDE else "text", max=True)
        width = int(args[0]) if args else (128 if name.lower() == "sysname" else 1)
        return Type(kind, width)
    if kind in INTEGERS or kind in ("bit", "money", "float", "datetime", "ntext", "text", "image"):
        return Type(kind)
    return Type("nvarchar", 4000)


def type_info(t, plp=False):
    """The column's TYPE_INFO; `plp`: a max type as PLP (TDS 7.2 on)."""
    k = t.kind
    if plp and t.max:
        return bytes([0xE7 if k == "ntext" else 0xA7]) + struct.pack("<H", 0xFFFF) + COLLATION
    if k in INTEGERS:
        return bytes([0x26, INTEGERS[k]])
    if k == "bit":
        return bytes([0x68, 1])
    if k == "money":
        return bytes([0x6E, 8])
    if k == "float":
        return bytes([0x6D, 8])
    if k == "datetime":
        return bytes([0x6F, 8])
    if k in ("nvarchar", "nchar"):
        return bytes([0xE7 if k == "nvarchar" else 0xEF]) + struct.pack("<H", 2 * t.width) + COLLATION
    if k in ("varchar", "char"):
        return bytes([0xA7 if k == "varchar" else 0xAF]) + struct.pack("<H", t.width) + COLLATION
    if k == "ntext":
        return bytes([0x63]) + struct.pack("<i", 0x7FFFFFFE) + COLLATION
    if k == "text":
        return bytes([0x23]) + struct.pack("<i", 0x7FFFFFFF) + COLLATION
    if k == "image":
        return bytes([0x22]) + struct.pack("<i", 0x7FFFFFFF)
    raise ValueError(k)


PLP_NULL = 0xFFFFFFFFFFFFFFFF


def encode_value(t, value, textsize, plp=False):
    """One value of a row, as the column's type sends it; `plp`: a max type
    in chunks (TDS 7.2 on)."""
    k = t.kind
    if plp and t.max:
        if value is None:
            return struct.pack("<Q", PLP_NULL)
        data = ucs2(value) if k == "ntext" else code_page_bytes(value)
        data = data[:textsize - textsize % 2 if k == "ntext" else textsize]
        out = struct.pack("<Q", len(data))
        for i in range(0, len(data), 8000):
            out += struct.pack("<I", len(data[i:i + 8000])) + data[i:i + 8000]
        return out + struct.pack("<I", 0)
    if k in INTEGERS:
        size = INTEGERS[k]
        return b"\x00" if value is None else bytes([size]) + int(value).to_bytes(size, "little", signed=True)
    if k == "bit":
        return b"\x00" if value is None else b"\x01" + bytes([1 if value else 0])
    if k == "money":
        if value is None:
            return b"\x00"
        n = int((decimal.Decimal(value) * 10000).to_integral_value(decimal.ROUND_HALF_EVEN))
        return b"\x08" + struct.pack("<iI", n >> 32, n & 0xFFFFFFFF)
    if k == "float":
        return b"\x00" if value is None else b"\x08" + struct.pack("<d", float(value))
    if k == "datetime":
        if value is None:
            return b"\x00"
        delta = value - EPOCH
        ticks = round((delta.seconds + delta.microseconds / 1e6) * 300)
        return b"\x08" + struct.pack("<iI", delta.days, ticks)
    if k in ("nvarchar", "nchar", "varchar", "char"):
        if value is None:
            return b"\xff\xff"
        if k == "nchar":
            value += " " * max(0, t.width - units(value))
        data = ucs2(value) if k in WIDE else code_page_bytes(value)
        if k == "char":
            data += b" " * max(0, t.width - len(data))
        return struct.pack("<H", len(data)) + data
    if k in LONG:
        if value is None:
            return b"\x00"
        data = ucs2(value) if k == "ntext" else code_page_bytes(value) if k == "text" else bytes(value)
        cut = textsize - textsize % 2 if k == "ntext" else textsize
        data = data[:cut]
        return b"\x10" + b"\x00" * 16 + b"\x00" * 8 + struct.pack("<i", len(data)) + data
    raise ValueError(k)


DAY_TEXT = re.compile(r"^\s*(\d{4})([-/.]?)(\d{1,2})\2(\d{1,2})(?:[ T](\d{1,2}):(\d{2})(?::(\d{2})(?:\.(\d{1,3}))?)?)?\s*$")


def text_to_datetime(text, dateformat):
    """A text read as a datetime as the server reads it under the session's
    date format: 'yyyymmdd' alike everywhere; 'yyyy-mm-dd' as year, day,
    month under dmy."""
    m = DAY_TEXT.match(text)
    if not m:
        raise SqlError(241, "Conversion failed when converting datetime from character string.")
    year, a, b = int(m.group(1)), int(m.group(3)), int(m.group(4))
    separated = m.group(2) != "" and not ("T" in text)
    month, day = (b, a) if separated and dateformat == "dmy" else (a, b)
    try:
        return datetime.datetime(year, month, day, int(m.group(5) or 0), int(m.group(6) or 0),
                                 int(m.group(7) or 0), int((m.group(8) or "0").ljust(3, "0")) * 1000)
    except ValueError:
        raise SqlError(242, "The conversion of a char data type to a datetime data type resulted in an "
                            "out-of-range datetime value.")


def stored_moment(value):
    """A datetime as the store keeps it: text that sorts as the moment."""
    return value.strftime("%Y-%m-%d %H:%M:%S.") + "%03d" % (value.microsecond // 1000)


def read_moment(text):
    return datetime.datetime.strptime(text, "%Y-%m-%d %H:%M:%S.%f") if "." in text else \
        datetime.datetime.strptime(text, "%Y-%m-%d %H:%M:%S")


def convert(value, t, session):
    """A value stored into (or compared with) a column of type `t`, as the
    server converts it; a text too long for its column is refused."""
    if value is None:
        return None
    k = t.kind
    if k in INTEGERS or k == "bit":
        if isinstance(value, str):
            try:
                return int(value.strip())
            except ValueError:
                raise SqlError(245, "Conversion failed when converting the varchar value '%s' to data type int."
                               % value)
        return int(value)
    if k == "money":
        try:
            return decimal.Decimal(value.strip() if isinstance(value, str) else str(value))
        except decimal.InvalidOperation:
            raise SqlError(235, "Cannot convert a char value to money. The char value has incorrect syntax.")
    if k == "float":
        return float(value)
    if k == "datetime":
        if isinstance(value, str):
            return text_to_datetime(value, session.dateformat)
        return value
    if k in TEXTS:
        if isinstance(value, datetime.datetime):
            value = value.strftime("%b %d %Y %I:%M%p")
        elif isinstance(value, (bytes, bytearray)):
            raise SqlError(257, "Implicit conversion from data type varbinary to %s is not allowed." % k)
        elif not isinstance(value, str):
            value = str(value)
        if k in NARROW:
            value = in_code_page(value)
        if t.width is not None:
            length = units(value) if k in WIDE else len(code_page_bytes(value))
            if length > t.width:
                raise SqlError(8152, "String or binary data would be truncated.")
        return value
    if k == "image":
        if isinstance(value, str):
            raise SqlError(257, "Implicit conversion from data type nvarchar to image is not allowed.")
        return bytes(value)
    return value


# The money values a REAL cannot hold (more than 15 significant digits), by
# the REAL the store keeps for each: the server keeps the money type's
# range exactly, and so reads it back.
EXACT_MONEY = {}


def to_store(value):
    """A Python value as SQLite keeps it."""
    if isinstance(value, datetime.datetime):
        return stored_moment(value)
    if isinstance(value, decimal.Decimal):
        x = float(value)
        if decimal.Decimal(repr(x)) != value:
            EXACT_MONEY[x] = value
        return x
    if isinstance(value, bool):
        return int(value)
    return value


def from_store(value, t):
    """A value SQLite gave, as the column's type holds it."""
    if value is None:
        return None
    k = t.kind
    if k == "datetime":
        return read_moment(value) if isinstance(value, str) else value
    if k == "money":
        if isinstance(value, float) and value in EXACT_MONEY:
            return EXACT_MONEY[value]
        return decimal.Decimal(repr(value)).quantize(decimal.Decimal("0.0001")) \
            if isinstance(value, float) else decimal.Decimal(value)
    if k in INTEGERS or k == "bit":
        return int(value) if not isinstance(value, str) or value.strip().lstrip("-").isdigit() else value
    if k == "float":
        return float(value)
    if k in TEXTS:
        if isinstance(value, float) and value.is_integer():
            value = int(value)
        return value if isinstance(value, str) else str(value)
    return value


def type_of_values(values):
    """The type of a computed column, from its values."""
    present = [v for v in values if v is not None]
    if not present:
        return Type("int")
    if all(isinstance(v, int) for v in present):
        return Type("int" if all(-2 ** 31 <= v < 2 ** 31 for v in present) else "bigint")
    if all(isinstance(v, (int, float)) for v in present):
        return Type("float")
    if all(isinstance(v, (bytes, bytearray)) for v in present):
        return Type("image")
    return Type("nvarchar", max(units(str(v)) for v in present) or 1)


def fitted(t, values):
    """A computed text's type as long as its longest value."""
    if t.kind not in ("nvarchar", "varchar"):
        return t
    longest = max([units(v) if t.kind == "nvarchar" else len(code_page_bytes(v))
                   for v in values if isinstance(v, str)] + [t.width or 1, 1])
    if t.kind == "nvarchar":
        return Type("ntext") if longest > 4000 else Type("nvarchar", longest)
    return Type("text") if longest > 8000 else Type("varchar", longest)


# --- Statements -------------------------------------------------------------------

TOKEN = re.compile(r"""(?P<space>\s+|--[^\n]*|/\*.*?\*/)
    |(?P<nstr>[Nn]'(?:[^']|'')*')
    |(?P<str>'(?:[^']|'')*')
    |(?P<dq>"(?:[^"]|"")*")
    |(?P<var>@@?[\w#$]+)
    |(?P<bracket>\[[^\]]*\])
    |(?P<word>[^\W\d][\w#$]*)
    |(?P<num>\d+(?:\.\d*)?(?:[eE][-+]?\d+)?)
    |(?P<op>\|\||<>|<=|>=|!=|[=<>(),;*.+\-/%])""", re.S | re.X)

# Kinds of tokens: word (a bare name or keyword), name (a quoted name), nstr,
# str (a text in the code page), num, var, op.


def tokenize(sql, quoted_identifier):
    """The tokens of `sql`; a double-quoted text is a name under
    QUOTED_IDENTIFIER ON, else a string."""
    out = []
    pos = 0
    while pos < len(sql):
        m = TOKEN.match(sql, pos)
        if not m:
            raise SqlError(102, "Incorrect syntax near '%s'." % sql[pos:pos + 10])
        pos = m.end()
        kind, text = m.lastgroup, m.group(0)
        if kind == "space":
            continue
        if kind == "dq":
            body = text[1:-1].replace('""', '"')
            out.append(("name", body) if quoted_identifier else ("str", body))
        elif kind == "bracket":
            out.append(("name", text[1:-1]))
        elif kind == "nstr":
            out.append(("nstr", text[2:-1].replace("''", "'")))
        elif kind == "str":
            out.append(("str", text[1:-1].replace("''", "'")))
        else:
            out.append((kind, text))
    return out


def upper(tok):
    return tok[1].upper() if tok[0] == "word" else None


STATEMENT_WORDS = ("SELECT", "INSERT", "UPDATE", "DELETE", "SET", "CREATE", "BEGIN", "COMMIT", "ROLLBACK", "IF",
                   "SAVE", "USE")
# Words that may stand before "(" without calling a function.
NOT_FUNCTIONS = {"IN", "EXISTS", "VALUES", "AND", "OR", "NOT", "ON", "WHERE", "WHEN", "THEN", "ELSE", "SELECT",
                 "FROM", "JOIN", "AS", "BY", "HAVING", "UNION", "ALL", "DISTINCT", "CASE", "END", "IS", "LIKE",
                 "BETWEEN", "TOP", "SET", "INTO", "TABLE", "WITH", "OUTPUT", "RETURN"}
# The server's functions the store answers, and their SQLite names.
FUNCTIONS = {"COUNT": "COUNT", "SUM": "SUM", "MIN": "MIN", "MAX": "MAX", "AVG": "AVG", "COALESCE": "COALESCE",
             "NULLIF": "NULLIF", "UPPER": "tsql_upper", "LOWER": "tsql_lower", "LTRIM": "LTRIM", "RTRIM": "RTRIM",
             "SUBSTRING": "SUBSTR", "REPLACE": "REPLACE", "LEN": "tsql_len", "CHARINDEX": "tsql_charindex",
             "ABS": "ABS", "ROUND": "ROUND", "CAST": "CAST", "SCOPE_IDENTITY": "tsql_scope_identity",
             "OBJECT_ID": "tsql_object_id", "OBJECTPROPERTY": "tsql_objectproperty", "ISNULL": "IFNULL",
             "YEAR": "tsql_year", "MONTH": "tsql_month", "DAY": "tsql_day"}
# What SQLite reads and the server does not.
NOT_TSQL = {"LIMIT", "GLOB", "OFFSET", "RETURNING", "PRAGMA", "AUTOINCREMENT"}
COMPARISONS = ("=", "<>", "!=", "<", ">", "<=", ">=")


def closing(toks, i):
    """The index of the parenthesis closing the one at `i`."""
    depth = 0
    for j in range(i, len(toks)):
        if toks[j] == ("op", "("):
            depth += 1
        elif toks[j] == ("op", ")"):
            depth -= 1
            if depth == 0:
                return j
    raise SqlError(102, "Incorrect syntax near ')'.")


def split_top(toks, separator=","):
    """`toks` split at the separators outside parentheses."""
    parts, depth, current = [], 0, []
    for t in toks:
        if t == ("op", "("):
            depth += 1
        elif t == ("op", ")"):
            depth -= 1
        if depth == 0 and t == ("op", separator):
            parts.append(current)
            current = []
        else:
            current.append(t)
    parts.append(current)
    return parts


def split_batch(toks):
    """The statements of a batch: (kind, tokens), kind one of set, tran, noop,
    create, dml."""
    out = []
    i, n = 0, len(toks)
    while i < n:
        t = toks[i]
        w = upper(t)
        if t == ("op", ";"):
            i += 1
            continue
        if w == "SET":
            j = i + 1
            while j < n and toks[j] != ("op", ";") and upper(toks[j]) not in STATEMENT_WORDS:
                j += 1
            out.append(("set", toks[i:j]))
        elif w in ("BEGIN", "COMMIT", "ROLLBACK", "SAVE"):
            j = i + 1
            if j < n and upper(toks[j]) in ("TRAN", "TRANSACTION", "WORK"):
                j += 1
            out.append(("tran", [t]))
        elif w == "IF":
            # IF @@TRANCOUNT > 0 COMMIT ...: the driver's transaction ends.
            j = i + 1
            while j < n and upper(toks[j]) not in STATEMENT_WORDS:
                j += 1
            out.append(("noop", toks[i:j]))
        elif w == "USE":
            j = i + 2
            out.append(("noop", toks[i:j]))
        else:
            j, depth = i, 0
            while j < n and not (depth == 0 and toks[j] == ("op", ";")):
                if toks[j] == ("op", "("):
                    depth += 1
                elif toks[j] == ("op", ")"):
                    depth -= 1
                j += 1
            out.append(("create" if w == "CREATE" else "dml", toks[i:j]))
        i = j
    return out


def parse_create(toks):
    """CREATE TABLE name (column type [(n)] [IDENTITY (1, 1)] ..., ...)."""
    if len(toks) < 4 or upper(toks[1]) != "TABLE":
        raise SqlError(156, "Incorrect syntax near '%s'." % (toks[1][1] if len(toks) > 1 else "CREATE"))
    i = 2
    while i + 1 < len(toks) and toks[i + 1] == ("op", "."):
        i += 2
    name = toks[i][1]
    open_at = i + 1
    if toks[open_at] != ("op", "("):
        raise SqlError(102, "Incorrect syntax near '%s'." % toks[open_at][1])
    body = toks[open_at + 1:closing(toks, open_at)]
    columns = []
    for item in split_top(body):
        if not item or upper(item[0]) in ("CONSTRAINT", "PRIMARY", "UNIQUE", "FOREIGN", "CHECK"):
            continue
        cname = item[0][1]
        tname = item[1][1] if len(item) > 1 else "nvarchar"
        args, j = [], 2
        if j < len(item) and item[j] == ("op", "("):
            end = closing(item, j)
            args = [t[1] for t in item[j + 1:end] if t != ("op", ",")]
            j = end + 1
        identity = any(upper(t) == "IDENTITY" for t in item[j:])
        columns.append(Column(cname, declared_type(tname, args), identity))
    return name, columns


class Column:
    def __init__(self, name, type_, identity=False):
        self.name, self.type, self.identity = name, type_, identity


def affinity(t):
    if t.kind in INTEGERS or t.kind == "bit":
        return "INTEGER"
    if t.kind in ("money", "float"):
        return "REAL"
    if t.kind == "image":
        return "BLOB"
    return "TEXT"


def quoted(name):
    return '"' + name.replace('"', '""') + '"'


def literal(text):
    return "'" + text.replace("'", "''") + "'"


class Statement:
    """A SELECT, INSERT, UPDATE or DELETE: its tables, and its text for the
    store with the values it binds."""

    def __init__(self, toks, session, store, params):
        self.toks = list(toks)
        self.session, self.store, self.params = session, store, dict(params)
        self.verb = upper(self.toks[0])
        self.aliases = self.table_names()

    def table_names(self):
        """{alias or name, casefolded: table} of the tables the statement names."""
        aliases = {}
        toks = self.toks
        for i, t in enumerate(toks):
            w = upper(t)
            if w not in ("FROM", "JOIN", "INTO", "UPDATE") and not (w == "DELETE" and i == 0):
                continue
            j = i + 1
            if w == "DELETE" and j < len(toks) and upper(toks[j]) == "FROM":
                j += 1
            if j >= len(toks) or toks[j][0] not in ("word", "name") or toks[j] == ("op", "("):
                continue
            while j + 2 < len(toks) and toks[j + 1] == ("op", "."):
                j += 2
            name = toks[j][1]
            table = self.store.tables.get(name.casefold())
            if table is None:
                if name.casefold() == "sysobjects":
                    continue
                raise SqlError(208, "Invalid object name '%s'." % name)
            aliases.setdefault(name.casefold(), table)
            k = j + 1
            if k < len(toks) and upper(toks[k]) == "AS":
                k += 1
            if k < len(toks) and toks[k][0] in ("word", "name") and upper(toks[k]) not in \
                    NOT_FUNCTIONS | {"INNER", "LEFT", "RIGHT", "OUTER", "CROSS", "FULL", "ORDER", "GROUP"}:
                aliases[toks[k][1].casefold()] = table
        return aliases

    def tables(self):
        seen = []
        for t in self.aliases.values():
            if t not in seen:
                seen.append(t)
        return seen

    def column_at(self, i):
        """The column a reference at token `i` names ((column, end) or None):
        name or alias.name."""
        toks = self.toks
        if toks[i][0] not in ("word", "name"):
            return None
        if i + 2 < len(toks) and toks[i + 1] == ("op", ".") and toks[i + 2][0] in ("word", "name"):
            table = self.aliases.get(toks[i][1].casefold())
            column = table.column(toks[i + 2][1]) if table else None
            return (column, i + 3) if column else None
        if i > 0 and toks[i - 1] == ("op", "."):
            return None
        for table in self.tables():
            column = table.column(toks[i][1])
            if column:
                return column, i + 1
        return None

    # Values converted as the server converts them

    def convert_at(self, i, t):
        """The value token at `i` (a parameter or a literal) converted to type `t`."""
        kind, text = self.toks[i]
        if kind == "var" and not text.startswith("@@"):
            key = text.casefold()
            if key in self.params:
                self.params[key] = convert(self.params[key], t, self.session)
        elif kind in ("str", "nstr"):
            value = convert(in_code_page(text) if kind == "str" else text, t, self.session)
            self.toks[i] = ("value", value)
        elif kind == "num":
            self.toks[i] = ("value", convert(decimal.Decimal(text) if "." in text else int(text), t, self.session))

    def value_token(self, i, end):
        return end == i + 1 and self.toks[i][0] in ("var", "str", "nstr", "num")

    def convert_values(self):
        """Values stored into a column or compared with a datetime column
        become that column's type first."""
        toks = self.toks
        # Comparisons with a datetime column: a text is read by the date format.
        for i in range(len(toks)):
            if toks[i][0] != "op" or toks[i][1] not in COMPARISONS:
                continue
            for col_at, value_at in ((i - 1, i + 1), (i + 1, i - 1)):
                if not (0 <= value_at < len(toks)) or not self.value_token(value_at, value_at + 1):
                    continue
                start = col_at - 2 if col_at >= 2 and toks[col_at - 1] == ("op", ".") else col_at
                found = self.column_at(start) if 0 <= start < len(toks) else None
                if found and found[0].type.kind == "datetime":
                    self.convert_at(value_at, found[0].type)
        if self.verb == "INSERT":
            into = self.table_names_in_order()
            table = into[0] if into else None
            open_at = next((k for k, t in enumerate(toks) if t == ("op", "(")), None)
            if table is None or open_at is None:
                return
            end = closing(toks, open_at)
            names = [p[-1][1] for p in split_top(toks[open_at + 1:end]) if p]
            rest = end + 1
            if rest < len(toks) and upper(toks[rest]) == "VALUES":
                v_open = rest + 1
                items = self.items_between(v_open + 1, closing(toks, v_open))
            elif rest < len(toks) and upper(toks[rest]) == "SELECT":
                stop = next((k for k in range(rest + 1, len(toks)) if upper(toks[k]) in ("FROM", "WHERE")),
                            len(toks))
                items = self.items_between(rest + 1, stop)
            else:
                return
            for name, (start, stop) in zip(names, items):
                column = table.column(name)
                if column is None:
                    raise SqlError(207, "Invalid column name '%s'." % name)
                if self.value_token(start, stop):
                    self.convert_at(start, column.type)
        elif self.verb == "UPDATE":
            set_at = next((k for k, t in enumerate(toks) if upper(t) == "SET"), None)
            if set_at is None:
                return
            stop = next((k for k in range(set_at + 1, len(toks)) if upper(toks[k]) in ("WHERE", "FROM")),
                        len(toks))
            for start, end in self.items_between(set_at + 1, stop):
                found = self.column_at(start)
                if found and found[1] < end and toks[found[1]] == ("op", "="):
                    if self.value_token(found[1] + 1, end):
                        self.convert_at(found[1] + 1, found[0].type)

    def table_names_in_order(self):
        toks = self.toks
        for i, t in enumerate(toks):
            if upper(t) == "INTO" and i + 1 < len(toks):
                j = i + 1
                while j + 2 < len(toks) and toks[j + 1] == ("op", "."):
                    j += 2
                table = self.store.tables.get(toks[j][1].casefold())
                return [table] if table else []
        return []

    def items_between(self, start, stop):
        """(start, stop) of each comma-separated item of toks[start:stop]."""
        out, depth, begin = [], 0, start
        for k in range(start, stop):
            t = self.toks[k]
            if t == ("op", "("):
                depth += 1
            elif t == ("op", ")"):
                depth -= 1
            elif t == ("op", ",") and depth == 0:
                out.append((begin, k))
                begin = k + 1
        out.append((begin, stop))
        return out

    # The text for the store

    def text(self):
        toks = self.toks
        out = []
        depth = 0
        limits = {}
        casts = []
        i, n = 0, len(toks)
        while i < n:
            kind, text = toks[i]
            w = upper(toks[i])
            nxt = toks[i + 1] if i + 1 < n else ("end", "")
            if kind == "op":
                if text == "||":
                    raise SqlError(102, "Incorrect syntax near '|'.")
                if text == "(":
                    depth += 1
                elif text == ")":
                    if depth in limits:
                        out.append("LIMIT %d" % limits.pop(depth))
                    if casts and casts[-1] == depth:
                        casts.pop()
                    depth -= 1
                out.append(text)
            elif kind == "value":
                out.append(self.bind_literal(text))
            elif kind == "nstr":
                out.append(literal(text))
            elif kind == "str":
                out.append(literal(in_code_page(text)))
            elif kind == "num":
                out.append(text)
            elif kind == "var":
                upper_var = text.upper()
                if upper_var == "@@TEXTSIZE":
                    out.append(str(self.session.textsize))
                elif upper_var == "@@TRANCOUNT":
                    out.append("0")
                elif upper_var in ("@@IDENTITY",):
                    out.append("tsql_scope_identity()")
                elif text.startswith("@@"):
                    raise SqlError(137, "Must declare the scalar variable \"%s\"." % text)
                else:
                    key = text.casefold()
                    if key not in self.params:
                        raise SqlError(137, "Must declare the scalar variable \"%s\"." % text)
                    out.append(":" + key[1:])
            elif kind == "name":
                out.append(quoted(text))
            elif w in NOT_TSQL:
                raise SqlError(156, "Incorrect syntax near the keyword '%s'." % text)
            elif w == "DBO" and nxt == ("op", "."):
                i += 2
                continue
            elif w == "SELECT":
                out.append(text)
                j = i + 1
                if j < n and upper(toks[j]) in ("DISTINCT", "ALL"):
                    out.append(toks[j][1])
                    j += 1
                if j + 1 < n and upper(toks[j]) == "TOP":
                    limits[depth] = int(toks[j + 1][1])
                    j += 2
                    if j < n and upper(toks[j]) == "DISTINCT":
                        out.append(toks[j][1])
                        j += 1
                i = j
                continue
            elif w == "WITH" and nxt == ("op", "("):
                # A table hint: the store has no locks.
                i = closing(toks, i + 1) + 1
                continue
            elif w == "COLLATE" and i + 1 < n:
                out.append("COLLATE " + ("BINARY" if "BIN" in toks[i + 1][1].upper() else "CI"))
                i += 2
                continue
            elif w == "AS" and casts and casts[-1] == depth and i + 1 < n:
                tname = toks[i + 1][1]
                j = i + 2
                if j < n and toks[j] == ("op", "("):
                    j = closing(toks, j) + 1
                out.append("AS " + affinity(declared_type(tname, [])))
                i = j
                continue
            elif nxt == ("op", "(") and kind == "word" and w not in NOT_FUNCTIONS and \
                    not (i > 0 and (upper(toks[i - 1]) in ("INTO", "TABLE") or toks[i - 1] == ("op", "."))):
                if w not in FUNCTIONS:
                    raise SqlError(195, "'%s' is not a recognized built-in function name." % text)
                if w == "CAST":
                    casts.append(depth + 1)
                out.append(FUNCTIONS[w])
            else:
                out.append(text)
            i += 1
        if 0 in limits:
            out.append("LIMIT %d" % limits.pop(0))
        return " ".join(out)

    @staticmethod
    def bind_literal(value):
        value = to_store(value)
        if value is None:
            return "NULL"
        if isinstance(value, (int, float)):
            return repr(value)
        if isinstance(value, (bytes, bytearray)):
            return "X'" + bytes(value).hex() + "'"
        return literal(value)

    def bound(self):
        return {k[1:]: to_store(v) for k, v in self.params.items()}

    # The types of a SELECT's columns

    def select_columns(self, values):
        """(name, type) of each column of the result, the types of computed
        columns from `values` (the result's columns)."""
        toks = self.toks
        i = 1
        if i < len(toks) and upper(toks[i]) in ("DISTINCT", "ALL"):
            i += 1
        if i + 1 < len(toks) and upper(toks[i]) == "TOP":
            i += 2
        if i < len(toks) and upper(toks[i]) == "DISTINCT":
            i += 1
        stop, depth = i, 0
        while stop < len(toks):
            t = toks[stop]
            if t == ("op", "("):
                depth += 1
            elif t == ("op", ")"):
                depth -= 1
            elif depth == 0 and upper(t) in ("FROM", "WHERE", "ORDER", "GROUP", "HAVING", "UNION", "INTO"):
                break
            stop += 1
        columns = []
        for start, end in self.items_between(i, stop):
            item = toks[start:end]
            if item == [("op", "*")]:
                for table in self.tables():
                    columns += [(c.name, c.type) for c in table.columns]
                continue
            if len(item) == 3 and item[1:] == [("op", "."), ("op", "*")]:
                table = self.aliases.get(item[0][1].casefold())
                columns += [(c.name, c.type) for c in table.columns] if table else []
                continue
            alias = ""
            if len(item) >= 3 and upper(item[-2]) == "AS":
                alias, item = item[-1][1], item[:-2]
            elif len(item) >= 2 and item[-1][0] in ("word", "name") and item[-2] != ("op", ".") and \
                    (item[-2] == ("op", ")") or item[-2][0] in ("nstr", "str", "num", "name") or
                     (item[-2][0] == "word" and (upper(item[-2]) == "END" or upper(item[-2]) not in NOT_FUNCTIONS))):
                alias, item = item[-1][1], item[:-1]
            name = alias
            if not name and item and item[-1][0] in ("word", "name") and \
                    (len(item) == 1 or (len(item) == 3 and item[1] == ("op", "."))):
                name = item[-1][1]
            columns.append((name, self.infer(item)))
        out = []
        for n, (name, t) in enumerate(columns):
            column_values = [row[n] for row in values] if values and n < len(values[0]) else []
            if t is None:
                t = type_of_values(column_values)
            out.append((name, t))
        return out

    def infer(self, item, scope=None):
        """The type of an expression of the select list, or None when only its
        values tell."""
        scope = scope or self
        while len(item) >= 2 and item[0] == ("op", "(") and closing(item, 0) == len(item) - 1:
            if upper(item[1]) == "SELECT":
                inner = Statement(item[1:-1], self.session, self.store, self.params)
                for key, table in scope.aliases.items():
                    inner.aliases.setdefault(key, table)
                first = inner.first_item()
                return inner.infer(first, inner) if first else None
            item = item[1:-1]
        if not item:
            return None
        kind, text = item[0]
        if len(item) == 1:
            if kind in ("word", "name"):
                if upper(item[0]) == "NULL":
                    return Type("int")
                found = scope.column_at_tokens(item)
                return found.type if found else None
            if kind == "nstr":
                return Type("nvarchar", max(units(text), 1))
            if kind == "str":
                return Type("varchar", max(len(code_page_bytes(text)), 1))
            if kind == "num":
                return Type("money") if "." in text else Type("int")
            if kind == "var":
                if text.upper() == "@@TEXTSIZE" or text.upper() == "@@TRANCOUNT":
                    return Type("int")
                value = self.params.get(text.casefold())
                if isinstance(value, str):
                    return Type("nvarchar", max(units(value), 1))
                return None
            return None
        if len(item) == 3 and item[1] == ("op", "."):
            found = scope.column_at_tokens(item)
            return found.type if found else None
        w = upper(item[0])
        if len(item) >= 3 and item[1] == ("op", "(") and closing(item, 1) == len(item) - 1:
            args = split_top(item[2:-1])
            if w in ("COUNT", "LEN", "CHARINDEX", "YEAR", "MONTH", "DAY"):
                return Type("int")
            if w == "CAST":
                inner = args[0]
                at = next((k for k in range(len(inner) - 1, -1, -1) if upper(inner[k]) == "AS"), None)
                if at is None:
                    return None
                targs = [t[1] for t in inner[at + 3:-1] if t != ("op", ",")] if len(inner) > at + 2 else []
                return declared_type(inner[at + 1][1], targs)
            if w in ("SUM", "MIN", "MAX", "AVG", "ABS", "ROUND", "COALESCE", "ISNULL", "NULLIF", "UPPER", "LOWER",
                     "RTRIM", "LTRIM", "SUBSTRING", "REPLACE"):
                t = self.infer(args[0], scope) if args and args[0] else None
                if t is not None and w in ("SUM", "AVG") and (t.kind in ("bit", "tinyint", "smallint")):
                    return Type("int")
                return t
            return None
        if w == "CASE":
            depth = 0
            for k, t in enumerate(item):
                if t == ("op", "("):
                    depth += 1
                elif t == ("op", ")"):
                    depth -= 1
                elif depth == 0 and upper(t) == "THEN":
                    end = next((m for m in range(k + 1, len(item))
                                if upper(item[m]) in ("WHEN", "ELSE", "END")), len(item))
                    return self.infer(item[k + 1:end], scope)
        return None

    def column_at_tokens(self, item):
        if len(item) == 3:
            table = self.aliases.get(item[0][1].casefold())
            return table.column(item[2][1]) if table else None
        for table in self.tables():
            column = table.column(item[0][1])
            if column:
                return column
        return None

    def first_item(self):
        toks = self.toks
        i = 1
        if i < len(toks) and upper(toks[i]) in ("DISTINCT", "ALL"):
            i += 1
        if i + 1 < len(toks) and upper(toks[i]) == "TOP":
            i += 2
        start, stop = self.items_between(i, self.select_list_end(i))[0]
        item = toks[start:stop]
        if len(item) >= 3 and upper(item[-2]) == "AS":
            item = item[:-2]
        return item

    def select_list_end(self, i):
        depth = 0
        for k in range(i, len(self.toks)):
            t = self.toks[k]
            if t == ("op", "("):
                depth += 1
            elif t == ("op", ")"):
                depth -= 1
            elif depth == 0 and upper(t) in ("FROM", "WHERE", "ORDER", "GROUP", "HAVING", "UNION"):
                return k
        return len(self.toks)


# --- The store ----------------------------------------------------------------------

class Table:
    def __init__(self, name, columns, number):
        self.name, self.columns, self.number = name, columns, number

    def column(self, name):
        for c in self.columns:
            if c.name.casefold() == name.casefold():
                return c
        return None


def ci_compare(a, b):
    """Chinese_PRC_CI_AS as far as the tests need it: case and trailing
    blanks ignored."""
    x, y = a.rstrip(" ").casefold(), b.rstrip(" ").casefold()
    return (x > y) - (x < y)


def like_pattern(pattern, escape=None):
    """A T-SQL LIKE pattern as a regular expression: % _ [abc] [a-z] [^...]."""
    out, i = [], 0
    while i < len(pattern):
        c = pattern[i]
        if escape and c == escape and i + 1 < len(pattern):
            out.append(re.escape(pattern[i + 1]))
            i += 2
            continue
        if c == "%":
            out.append(".*")
        elif c == "_":
            out.append(".")
        elif c == "[":
            end = pattern.find("]", i + 1)
            if end < 0:
                out.append(re.escape(c))
            else:
                body = pattern[i + 1:end]
                negated = body.startswith("^")
                body = body[1:] if negated else body
                out.append("[" + ("^" if negated else "") + body.replace("\\", "\\\\") + "]")
                i = end
        else:
            out.append(re.escape(c))
        i += 1
    return "".join(out)


def tsql_like(pattern, value, escape=None):
    if pattern is None or value is None:
        return None
    regex = like_pattern(str(pattern), escape)
    return 1 if re.fullmatch(regex, str(value).rstrip(" ") if not str(pattern).endswith(" ") else str(value),
                             re.S | re.I) else 0


class Store:
    def __init__(self, held):
        self.lock = threading.RLock()
        self.tables = {}
        self.held = {h.casefold() for h in held}
        self.identity = None
        self.db = sqlite3.connect(":memory:", check_same_thread=False, isolation_level=None)
        db = self.db
        db.create_collation("CI", ci_compare)
        db.create_function("like", 2, tsql_like)
        db.create_function("like", 3, lambda p, v, e: tsql_like(p, v, e))
        db.create_function("tsql_upper", 1, lambda v: v.upper() if isinstance(v, str) else v)
        db.create_function("tsql_lower", 1, lambda v: v.lower() if isinstance(v, str) else v)
        db.create_function("tsql_len", 1, lambda v: None if v is None else units(str(v).rstrip(" ")))
        db.create_function("tsql_charindex", 2, lambda a, b: None if a is None or b is None else
                           0 if a == "" else str(b).casefold().find(str(a).casefold()) + 1)
        db.create_function("tsql_scope_identity", 0, lambda: self.identity)
        db.create_function("tsql_object_id", 1, self.object_id)
        db.create_function("tsql_objectproperty", 2, lambda n, p: 1 if n is not None else None)
        for n, part in ((4, "year"), (5, "month"), (6, "day")):
            db.create_function("tsql_" + part, 1, lambda v, part=part: None if v is None else
                               getattr(read_moment(v) if isinstance(v, str) else v, part))
        db.execute("CREATE TABLE sysobjects (id INTEGER, name TEXT COLLATE CI)")
        self.tx_session = None

    def begin(self, session):
        """A session's transaction starts: its writes can be undone. One
        session's at a time (the tests' clients take turns); another's
        writes meanwhile go with it."""
        with self.lock:
            if self.tx_session is None:
                self.db.execute("SAVEPOINT tx")
                self.tx_session = session

    def end(self, session, keep):
        with self.lock:
            if self.tx_session != session:
                return
            if not keep:
                self.db.execute("ROLLBACK TO tx")
            self.db.execute("RELEASE tx")
            self.tx_session = None

    def object_id(self, name):
        if name is None:
            return None
        parts = [p.strip("[]") for p in re.split(r"\]?\.\[?", str(name))]
        table = self.tables.get(parts[-1].casefold())
        return table.number if table else None

    def table(self, name):
        t = self.tables.get(name.casefold())
        if t is None:
            raise SqlError(208, "Invalid object name '%s'." % name)
        return t

    def create(self, name, columns):
        if name.casefold() in self.tables:
            raise SqlError(2714, "There is already an object named '%s' in the database." % name)
        number = 1000 + len(self.tables)
        defs = []
        for c in columns:
            d = quoted(c.name) + " " + affinity(c.type)
            if c.identity:
                d = quoted(c.name) + " INTEGER PRIMARY KEY AUTOINCREMENT"
            elif c.type.kind in TEXTS:
                d += " COLLATE CI"
            defs.append(d)
        with self.lock:
            self.db.execute("CREATE TABLE %s (%s)" % (quoted(name), ", ".join(defs)))
            self.db.execute("INSERT INTO sysobjects (id, name) VALUES (?, ?)", (number, name))
            self.tables[name.casefold()] = Table(name, columns, number)


def store_error(e):
    text = str(e)
    m = re.match(r"no such table: (.*)", text)
    if m:
        return SqlError(208, "Invalid object name '%s'." % m.group(1))
    m = re.match(r"no such column: (.*)", text)
    if m:
        return SqlError(207, "Invalid column name '%s'." % m.group(1).split(".")[-1])
    m = re.match(r'near "(.*)": syntax error', text)
    if m:
        return SqlError(102, "Incorrect syntax near '%s'." % m.group(1))
    if "UNIQUE constraint failed" in text:
        return SqlError(2627, "Violation of UNIQUE KEY constraint. Cannot insert duplicate key.", 14)
    if "ambiguous column name" in text:
        return SqlError(209, "Ambiguous column name '%s'." % text.split(":")[-1].strip())
    return SqlError(50000, text)


class Session:
    def __init__(self, dateformat):
        self.textsize = 4096
        self.quoted_identifier = False
        self.lock_timeout = -1
        self.nocount = False
        self.dateformat = dateformat

    def start(self, odbc):
        """The login's ODBC flag sets the ODBC defaults: text size 2 GB,
        the ANSI defaults (quoted identifiers among them)."""
        self.textsize = 2147483647 if odbc else 4096
        self.quoted_identifier = odbc

    def options(self):
        return (self.textsize, self.quoted_identifier, self.lock_timeout, self.nocount, self.dateformat)

    def restore(self, saved):
        self.textsize, self.quoted_identifier, self.lock_timeout, self.nocount, self.dateformat = saved


# --- The connection -------------------------------------------------------------------

class Connection:
    def __init__(self, sock, server):
        self.sock = sock
        self.server = server
        self.session = Session(server.dateformat)
        self.prepared = {}
        self.next_handle = 1
        self.number = server.new_session_number()
        self.pending = b""
        self.committed = False
        self.trancount = 0
        self.tds = TDS_VERSION
        self.descriptor = 0

    # Packets

    def read_exact(self, n):
        while len(self.pending) < n:
            chunk = self.sock.recv(65536)
            if not chunk:
                raise EOFError
            self.pending += chunk
        out, self.pending = self.pending[:n], self.pending[n:]
        return out

    def read_message(self):
        kind, data = None, b""
        while True:
            header = self.read_exact(8)
            kind, status, length = header[0], header[1], struct.unpack(">H", header[2:4])[0]
            data += self.read_exact(length - 8)
            if status & 0x01:
                return kind, data

    def attention_waiting(self, timeout):
        """True when an attention packet arrived within `timeout` seconds."""
        if not self.pending:
            ready, _, _ = select.select([self.sock], [], [], timeout)
            if not ready:
                return False
        kind, _ = self.read_message()
        return kind == ATTENTION

    def send(self, payload, kind=REPLY, whole=True):
        """`whole`: the message ends with it; otherwise its packets go
        without the end of message, and more is to follow."""
        chunk = PACKET_SIZE - 8
        pieces = [payload[i:i + chunk] for i in range(0, len(payload), chunk)] or [b""]
        out = b""
        for n, piece in enumerate(pieces):
            last = whole and n == len(pieces) - 1
            out += struct.pack(">BBHHBB", kind, 1 if last else 0, len(piece) + 8, 0, (n + 1) % 256, 0) + piece
        self.sock.sendall(out)

    def record(self, **entry):
        entry = dict(session=self.number, **entry)
        self.server.record(entry)

    # Tokens

    @property
    def tds72(self):
        """TDS 7.2 or later: ALL_HEADERS, eight-byte row counts, four-byte
        user types, PLP, the transaction manager."""
        return self.tds >= 0x72000000

    @property
    def done_size(self):
        return 13 if self.tds72 else 9

    def done(self, token, status, count=0, command=0xC1):
        return bytes([token]) + struct.pack("<HHq" if self.tds72 else "<HHi", status, command, count)

    def strip_headers(self, data):
        """The request without its ALL_HEADERS (TDS 7.2 on)."""
        if not self.tds72 or len(data) < 4:
            return data
        return data[struct.unpack("<I", data[:4])[0]:]

    def message(self, token, number, text, severity, state):
        # The line number: four bytes from 7.2 on.
        body = struct.pack("<iBB", number, state, severity) + us_varchar(text) + b_varchar("tdstest") + \
            b_varchar("") + struct.pack("<i" if self.tds72 else "<H", 1)
        return bytes([token]) + struct.pack("<H", len(body)) + body

    @staticmethod
    def envchange(kind, new, old):
        if kind in (7, 8, 9, 10):
            body = bytes([kind, len(new)]) + new + bytes([len(old)]) + old
        else:
            body = bytes([kind]) + b_varchar(new) + b_varchar(old)
        return bytes([TOKEN_ENVCHANGE]) + struct.pack("<H", len(body)) + body

    # The conversation

    def serve(self):
        try:
            while True:
                kind, data = self.read_message()
                if kind == PRELOGIN:
                    self.record(kind="prelogin")
                    self.prelogin()
                elif kind == LOGIN7:
                    self.login(data)
                    if self.server.silent:
                        self.answer_nothing()
                elif kind == BATCH:
                    self.batch(data)
                elif kind == RPC:
                    self.rpc(data)
                elif kind == TRANSACTION_MANAGER and self.tds72:
                    self.transaction_manager(data)
                elif kind == ATTENTION:
                    # The answer went out whole: only the acknowledgement is left.
                    self.record(kind="attention")
                    self.send(self.done(TOKEN_DONE, DONE_ATTN))
                else:
                    self.record(kind="unknown packet %d" % kind)
                    self.send(self.message(TOKEN_ERROR, 50000, "unknown packet", 16, 1) +
                              self.done(TOKEN_DONE, DONE_ERROR))
                if self.committed and self.server.take("close_after_commit"):
                    # The COMMIT was answered; the connection then breaks.
                    self.record(kind="closed")
                    self.sock.shutdown(socket.SHUT_RDWR)
                    break
                self.committed = False
        except (EOFError, ConnectionError, OSError, Silenced):
            pass
        finally:
            # A connection that ends undoes its open transaction.
            if self.trancount:
                self.trancount = 0
                self.server.store.end(self.number, keep=False)
            self.sock.close()

    def answer_nothing(self):
        """A server that hangs: what arrives is recorded and never answered,
        an attention neither."""
        while True:
            kind, _ = self.read_message()
            self.record(kind="unanswered", packet=kind)

    def close_under_commit_if_asked(self):
        """The connection breaks under a COMMIT before its answer goes: the
        work kept ("kept") or undone ("undone") by then."""
        mode = self.server.take_value("close_under_commit")
        if mode is None:
            return
        if self.trancount:
            self.trancount = 0
            self.server.store.end(self.number, keep=mode == "kept")
        self.record(kind="closed", under="commit", mode=mode)
        self.sock.shutdown(socket.SHUT_RDWR)
        raise EOFError

    def silence_if_asked(self, text):
        if text and self.server.take("silent", text):
            self.record(kind="unanswered", text=text)
            self.answer_nothing()

    def prelogin(self):
        options = [(0x00, PRODUCT_VERSION + bytes([0, 0])), (0x01, b"\x02"), (0x02, b"\x00"), (0x03, b""),
                   (0x04, b"\x00")]
        head_size = 5 * len(options) + 1
        head, body = b"", b""
        for token, value in options:
            head += struct.pack(">BHH", token, head_size + len(body), len(value))
            body += value
        self.send(head + b"\xff" + body)

    def login(self, data):
        version = struct.unpack("<I", data[4:8])[0]
        # 7.3 to a driver that asks for 7.3 or later (SQL Server 2008); 7.1
        # to any other.
        self.tds = TDS_VERSION_73 if version >= 0x73000000 else TDS_VERSION

        def field(n):
            offset, length = struct.unpack("<HH", data[36 + 4 * n:40 + 4 * n])
            return data[offset:offset + 2 * length].decode("utf-16-le")

        odbc = bool(data[25] & ODBC_FLAG)
        self.record(kind="login", tds="%x" % version, answered="%x" % self.tds, user=field(1), app=field(3),
                    database=field(8), odbc=odbc)
        self.session.start(odbc)
        language = self.server.language
        ack_body = bytes([1]) + struct.pack(">I", self.tds) + b_varchar(PRODUCT) + \
            (PRODUCT_VERSION_73 if self.tds72 else PRODUCT_VERSION)
        out = self.envchange(1, field(8) or "master", "master")
        out += self.envchange(7, COLLATION, b"")
        out += self.envchange(2, language, "")
        out += self.envchange(4, str(PACKET_SIZE), str(PACKET_SIZE))
        out += bytes([TOKEN_LOGINACK]) + struct.pack("<H", len(ack_body)) + ack_body
        out += self.done(TOKEN_DONE, 0, command=0)
        self.send(out)

    def batch(self, data):
        text = self.strip_headers(data).decode("utf-16-le")
        self.record(kind="batch", text=text)
        self.silence_if_asked(text)
        if "COMMIT" in text.upper():
            self.close_under_commit_if_asked()
        try:
            self.send(self.run(text, {}, in_proc=False))
        except Cancelled:
            # The attention's acknowledgement ends the answer.
            self.send(self.done(TOKEN_DONE, DONE_ATTN))

    # The transaction manager (TDS 7.2 on)

    def transaction_manager(self, data):
        """BEGIN, COMMIT and ROLLBACK as requests of their own: the answer
        is the transaction's ENVCHANGE (8 begun, 9 committed, 10 rolled
        back) with its descriptor; COMMIT and ROLLBACK may begin the next
        one at once."""
        data = self.strip_headers(data)
        request = struct.unpack("<H", data[:2])[0]
        word = {TM_BEGIN: "BEGIN", TM_COMMIT: "COMMIT", TM_ROLLBACK: "ROLLBACK"}.get(request)
        begin_next = False
        if request in (TM_COMMIT, TM_ROLLBACK):
            name_length = data[2]
            flags = data[3 + 2 * name_length] if len(data) > 3 + 2 * name_length else 0
            begin_next = bool(flags & 0x01)
        text = "%s TRANSACTION" % word if word else "transaction request %d" % request
        self.record(kind="transaction", request=(word or str(request)).lower(), next=begin_next, text=text)
        self.silence_if_asked(text)
        if request == TM_COMMIT:
            self.close_under_commit_if_asked()
        try:
            if word is None:
                raise SqlError(50000, "unknown transaction manager request")
            old = struct.pack("<Q", self.descriptor) if self.trancount else b""
            self.transaction(word)
            out = b""
            if word != "BEGIN":
                out += self.envchange(9 if word == "COMMIT" else 10, b"", old)
            if word == "BEGIN" or begin_next:
                if word != "BEGIN":
                    self.transaction("BEGIN")
                out += self.envchange(8, struct.pack("<Q", self.descriptor), b"")
            self.send(out + self.done(TOKEN_DONE, 0, command=0))
        except SqlError as e:
            self.send(self.message(TOKEN_ERROR, e.number, e.text, e.severity, e.state) +
                      self.done(TOKEN_DONE, DONE_ERROR))

    # RPCs

    def rpc(self, data):
        data = self.strip_headers(data)
        pos = 0
        out = b""
        while pos < len(data):
            length = struct.unpack("<H", data[pos:pos + 2])[0]
            pos += 2
            if length == 0xFFFF:
                proc = PROCS.get(struct.unpack("<H", data[pos:pos + 2])[0], "proc %d" % data[pos])
                pos += 2
            else:
                proc = data[pos:pos + 2 * length].decode("utf-16-le")
                pos += 2 * length
            pos += 2  # option flags
            params = []
            while pos < len(data) and data[pos] not in (0x80, 0xFF, 0xFE):
                param, pos = read_param(data, pos, self.tds72)
                params.append(param)
            try:
                out += self.call(proc, params)
            except Cancelled:
                self.send(self.done(TOKEN_DONE, DONE_ATTN))
                return
            if pos < len(data):
                pos += 1
        self.send(out)

    def call(self, proc, params):
        name = proc.lower()
        values = [p["value"] for p in params]
        entry = dict(kind="rpc", proc=name, types=[p["type"] for p in params])
        try:
            if name == "sp_executesql":
                entry.update(text=values[0], declared=values[1] if len(values) > 1 else None)
                self.record(**entry)
                self.silence_if_asked(values[0])
                return self.run(values[0], self.bind(values[1] if len(values) > 1 else None, params[2:]),
                                in_proc=True) + self.proc_end()
            if name in ("sp_prepexec", "sp_prepare"):
                entry.update(text=values[2], declared=values[1])
                self.record(**entry)
                self.silence_if_asked(values[2])
                handle = self.next_handle
                self.next_handle += 1
                self.prepared[handle] = (values[2], values[1])
                out = b""
                if name == "sp_prepexec":
                    out = self.run(values[2], self.bind(values[1], params[3:]), in_proc=True)
                return out + self.proc_end([(params[0], handle)])
            if name == "sp_execute":
                stmt, declared = self.prepared.get(values[0], (None, None))
                entry.update(text=stmt, declared=declared)
                self.record(**entry)
                if stmt is None:
                    raise SqlError(8179, "Could not find prepared statement with handle %s." % values[0])
                self.silence_if_asked(stmt)
                return self.run(stmt, self.bind(declared, params[1:]), in_proc=True) + self.proc_end()
            if name == "sp_unprepare":
                self.record(**entry)
                self.prepared.pop(values[0], None)
                return self.proc_end()
            if name == "sp_cursoropen":
                entry.update(text=values[1], declared=values[5] if len(values) > 5 else None)
                self.record(**entry)
                self.silence_if_asked(values[1])
                statements = split_batch(tokenize(values[1], self.session.quoted_identifier))
                if any(k == "dml" and upper(t[0]) == "SELECT" for k, t in statements):
                    raise SqlError(16937, "The test server opens no server cursor.")
                # Not a SELECT: no cursor, the statement runs directly.
                out = self.message(TOKEN_INFO, 16954, "Executing SQL directly; no cursor.", 10, 1)
                out += self.run(values[1], self.bind(values[5] if len(values) > 5 else None, params[6:]),
                                in_proc=True)
                outputs = [(p, 0) for p in params[:5] if p["output"]]
                return out + self.proc_end(outputs)
            self.record(**entry)
            raise SqlError(2812, "Could not find stored procedure '%s'." % proc)
        except SqlError as e:
            return self.message(TOKEN_ERROR, e.number, e.text, e.severity, e.state) + \
                bytes([TOKEN_RETURNSTATUS]) + struct.pack("<i", -6) + self.done(TOKEN_DONEPROC, DONE_ERROR)

    @staticmethod
    def bind(declared, params):
        names = re.findall(r"(@\w+)", declared or "")
        bound = {}
        for n, param in enumerate(params):
            key = param["name"] or (names[n] if n < len(names) else "@P%d" % (n + 1))
            bound[key.casefold()] = param["value"]
        return bound

    def proc_end(self, outputs=()):
        out = bytes([TOKEN_RETURNSTATUS]) + struct.pack("<i", 0)
        for n, (param, value) in enumerate(outputs):
            # The user type: four bytes from 7.2 on.
            body = struct.pack("<H", n) + b_varchar(param["name"]) + b"\x01" + \
                struct.pack("<IH" if self.tds72 else "<HH", 0, 0) + \
                type_info(Type("int")) + encode_value(Type("int"), value, 0)
            out += bytes([TOKEN_RETURNVALUE]) + body
        return out + self.done(TOKEN_DONEPROC, 0)

    # Running statements

    def run(self, sql, params, in_proc):
        """The answer to a batch: each statement's tokens, the last DONE
        without MORE. In a procedure the statements end in DONEINPROC and
        the session's options come back afterwards."""
        saved = self.session.options()
        token = TOKEN_DONEINPROC if in_proc else TOKEN_DONE
        parts = []
        identity = [None]
        skip = False
        try:
            for kind, toks in split_batch(tokenize(sql, self.session.quoted_identifier)):
                if skip:
                    skip = False
                    continue
                if kind == "noop" and upper(toks[0]) == "IF":
                    # IF @@TRANCOUNT > 0 (the driver's ends of a
                    # transaction): the next statement runs only then.
                    skip = not self.condition(toks[1:])
                    continue
                parts.append(self.execute(kind, toks, params, identity, token))
        except SqlError as e:
            parts.append(self.message(TOKEN_ERROR, e.number, e.text, e.severity, e.state) +
                         self.done(token, DONE_ERROR))
        except Cancelled:
            if in_proc:
                self.session.restore(saved)
            raise
        if in_proc:
            self.session.restore(saved)
            n = self.done_size
            return b"".join(p[:-n] + self.more(p[-n:]) for p in parts if p)
        parts = [p for p in parts if p]
        if not parts:
            return self.done(TOKEN_DONE, 0, command=0)
        n = self.done_size
        return b"".join(p[:-n] + self.more(p[-n:]) for p in parts[:-1]) + parts[-1]

    def condition(self, toks):
        words = [t[1].upper() for t in toks]
        if words[:1] == ["@@TRANCOUNT"] and len(words) == 3 and words[2] == "0":
            return {">": self.trancount > 0, "=": self.trancount == 0}.get(words[1], True)
        return True

    def transaction(self, word):
        store = self.server.store
        if word == "BEGIN":
            self.trancount += 1
            if self.trancount == 1:
                self.descriptor += 1
                store.begin(self.number)
        elif word == "COMMIT":
            if not self.trancount:
                raise SqlError(3902, "The COMMIT TRANSACTION request has no corresponding BEGIN TRANSACTION.")
            self.trancount -= 1
            self.committed = True
            if not self.trancount:
                store.end(self.number, keep=True)
        elif word == "ROLLBACK":
            if not self.trancount:
                raise SqlError(3903, "The ROLLBACK TRANSACTION request has no corresponding BEGIN TRANSACTION.")
            self.trancount = 0
            store.end(self.number, keep=False)

    @staticmethod
    def more(done):
        status = struct.unpack("<H", done[1:3])[0] | DONE_MORE
        return done[:1] + struct.pack("<H", status) + done[3:]

    def wait_for_held(self, tables):
        if not any(t.name.casefold() in self.server.store.held for t in tables):
            return
        timeout = self.session.lock_timeout
        deadline = None if timeout < 0 else time.monotonic() + timeout / 1000
        while deadline is None or time.monotonic() < deadline:
            left = 0.05 if deadline is None else max(0, min(0.05, deadline - time.monotonic()))
            if self.attention_waiting(left):
                self.record(kind="attention")
                raise Cancelled()
        raise SqlError(1222, "Lock request time out period exceeded.", 16, 51)

    def count_done(self, token, count, command):
        status = 0 if self.session.nocount else DONE_COUNT
        return self.done(token, status, count, command)

    def execute(self, kind, toks, params, identity, token):
        store = self.server.store
        if kind == "set":
            self.set_option(toks[1][1].upper(), [t[1] for t in toks[2:]])
            return b""
        if kind == "tran":
            self.transaction(upper(toks[0]))
            return b""
        if kind == "noop":
            return b""
        if kind == "create":
            name, columns = parse_create(toks)
            store.create(name, columns)
            return b""
        st = Statement(toks, self.session, store, params)
        if st.verb not in ("SELECT", "INSERT", "UPDATE", "DELETE"):
            raise SqlError(156, "Incorrect syntax near the keyword '%s'." % toks[0][1])
        self.wait_for_held(st.tables())
        with store.lock:
            st.convert_values()
            store.identity = identity[0]
            try:
                cursor = store.db.execute(st.text(), st.bound())
                rows = cursor.fetchall() if st.verb == "SELECT" else None
                count = len(cursor.description or ())
            except sqlite3.Error as e:
                raise store_error(e)
            if st.verb == "INSERT":
                into = st.table_names_in_order()
                if into and any(c.identity for c in into[0].columns) and cursor.rowcount > 0:
                    identity[0] = cursor.lastrowid
            if st.verb != "SELECT":
                command = {"INSERT": 0xC3, "UPDATE": 0xC5, "DELETE": 0xC4}[st.verb]
                return self.count_done(token, max(cursor.rowcount, 0), command)
        return self.result(st, rows, count, token)

    def broken(self, st, meta, rows, token):
        """A result broken after some rows when the tests asked for it:
        the rows then an error (a deadlock undoes the transaction), the
        connection closed, or silence."""
        asked = self.server.take_break(" ".join(t[1] for t in st.toks))
        if asked is None:
            return None
        after, how = asked
        body = meta + b"".join(rows[:after])
        self.record(kind="broken", after=after, how=how)
        if how.isdigit():
            number = int(how)
            if number == 1205 and self.trancount:
                self.trancount = 0
                self.server.store.end(self.number, keep=False)
                self.record(kind="rolled back", envchange=self.tds72)
            text, severity = BREAKS[number]
            out = body + self.message(TOKEN_ERROR, number, text, severity, 1)
            if number == 1205 and self.tds72:
                # The server tells the driver its transaction ended.
                out += self.envchange(10, b"", struct.pack("<Q", self.descriptor))
            return out + self.done(token, DONE_ERROR)
        self.send(body, whole=False)
        if how == "drop":
            self.record(kind="closed", under="result")
            self.sock.shutdown(socket.SHUT_RDWR)
            raise EOFError
        self.answer_nothing()

    def result(self, st, rows, count, token):
        columns = st.select_columns(rows)
        if len(columns) != count:
            columns = [("", None)] * count
        typed = []
        for n, (name, t) in enumerate(columns):
            values = [row[n] for row in rows]
            if t is None:
                t = type_of_values(values)
            converted = [from_store(v, t) for v in values]
            # A declared column's values fit it; a computed text gets the
            # length of its longest value.
            typed.append((name, fitted(t, converted), converted))
        meta = bytes([TOKEN_COLMETADATA]) + struct.pack("<H", len(typed))
        plp = self.tds72
        for name, t, _ in typed:
            meta += struct.pack("<IH" if self.tds72 else "<HH", 0, 0x0001) + type_info(t, plp)
            if t.kind in LONG and not (plp and t.max):
                # The table's name: in parts from 7.2 on (none here).
                meta += b"\x00" if self.tds72 else us_varchar("")
            meta += b_varchar(name)
        encoded = []
        # From 7.3 on a row with Nulls goes as NBCROW: a bit per column
        # marks its Nulls, whose values are left out.
        nbc = self.tds >= 0x73000000
        for r in range(len(rows)):
            nulls = [values[r] is None for _, _, values in typed]
            if nbc and any(nulls):
                bitmap = bytearray((len(typed) + 7) // 8)
                for i, null in enumerate(nulls):
                    if null:
                        bitmap[i // 8] |= 1 << (i % 8)
                row = bytearray([TOKEN_NBCROW]) + bitmap
                for (_, t, values), null in zip(typed, nulls):
                    if not null:
                        row += encode_value(t, values[r], self.session.textsize, plp)
            else:
                row = bytearray([TOKEN_ROW])
                for _, t, values in typed:
                    row += encode_value(t, values[r], self.session.textsize, plp)
            encoded.append(bytes(row))
        broken = self.broken(st, meta, encoded, token)
        if broken is not None:
            return broken
        return meta + b"".join(encoded) + self.count_done(token, len(rows), 0xC1)

    def set_option(self, option, args):
        arg = " ".join(args).upper()
        if option == "TEXTSIZE":
            n = int(arg)
            self.session.textsize = 4096 if n == 0 else n
        elif option == "LOCK_TIMEOUT":
            self.session.lock_timeout = int(arg.replace(" ", ""))
        elif option == "QUOTED_IDENTIFIER":
            self.session.quoted_identifier = arg == "ON"
        elif option == "NOCOUNT":
            self.session.nocount = arg == "ON"
        elif option == "DATEFORMAT":
            self.session.dateformat = arg.lower()


# --- RPC parameters -------------------------------------------------------------------

# The errors a result can break with after its rows: their texts and
# severities as the server sends them.
BREAKS = {
    1222: ("Lock request time out period exceeded.", 16),
    1205: ("Transaction (Process ID 53) was deadlocked on lock resources with another process and has been "
           "chosen as the deadlock victim. Rerun the transaction.", 13),
    245: ("Conversion failed when converting the varchar value '12,3a' to data type int.", 16),
}

FIXED = {0x30: ("tinyint", 1), 0x32: ("bit", 1), 0x34: ("smallint", 2), 0x38: ("int", 4), 0x7F: ("bigint", 8),
         0x3D: ("datetime", 8), 0x3A: ("smalldatetime", 4), 0x3E: ("float", 8), 0x3B: ("real", 4),
         0x3C: ("money", 8), 0x7A: ("smallmoney", 4), 0x1F: ("null", 0)}
BYTELEN = {0x26: "int", 0x68: "bit", 0x6D: "float", 0x6E: "money", 0x6F: "datetime", 0x24: "uniqueidentifier",
           0x6A: "decimal", 0x6C: "numeric"}
USHORTLEN = {0xA5: "varbinary", 0xA7: "varchar", 0xAD: "binary", 0xAF: "char", 0xE7: "nvarchar", 0xEF: "nchar"}
LONGLEN = {0x23: "text", 0x63: "ntext", 0x22: "image"}


def fixed_value(name, raw):
    if name in ("tinyint",):
        return raw[0]
    if name == "bit":
        return bool(raw[0])
    if name in ("smallint", "int", "bigint"):
        return int.from_bytes(raw, "little", signed=True)
    if name == "datetime":
        days, ticks = struct.unpack("<iI", raw)
        return EPOCH + datetime.timedelta(days=days, seconds=ticks / 300)
    if name == "smalldatetime":
        days, minutes = struct.unpack("<HH", raw)
        return EPOCH + datetime.timedelta(days=days, minutes=minutes)
    if name == "float":
        return struct.unpack("<d", raw)[0]
    if name == "real":
        return struct.unpack("<f", raw)[0]
    if name == "money":
        high, low = struct.unpack("<iI", raw)
        return decimal.Decimal((high << 32) | low) / 10000
    if name == "smallmoney":
        return decimal.Decimal(struct.unpack("<i", raw)[0]) / 10000
    return None


EPOCH_0001 = datetime.datetime(1, 1, 1)


def read_plp(data, pos):
    """A PLP value: its bytes (None for Null) and the position after it."""
    total = struct.unpack("<Q", data[pos:pos + 8])[0]
    pos += 8
    if total == PLP_NULL:
        return None, pos
    out = b""
    while True:
        length = struct.unpack("<I", data[pos:pos + 4])[0]
        pos += 4
        if length == 0:
            return out, pos
        out += data[pos:pos + length]
        pos += length


def read_param(data, pos, tds72=False):
    n = data[pos]
    name = data[pos + 1:pos + 1 + 2 * n].decode("utf-16-le")
    pos += 1 + 2 * n
    status = data[pos]
    pos += 1
    t = data[pos]
    pos += 1
    if t in (0x28, 0x29, 0x2A):
        # DATE, TIME(n), DATETIME2(n) (TDS 7.3): days since 0001-01-01 and
        # the time of day in units of 10^-n seconds.
        tname = {0x28: "date", 0x29: "time", 0x2A: "datetime2"}[t]
        scale = 0
        if t != 0x28:
            scale = data[pos]
            pos += 1
        length = data[pos]
        pos += 1
        raw = data[pos:pos + length]
        pos += length
        if length == 0:
            value = None
        else:
            time_bytes = length - (3 if t != 0x29 else 0)
            ticks = int.from_bytes(raw[:time_bytes], "little") if t != 0x28 else 0
            days = int.from_bytes(raw[time_bytes:], "little") if t != 0x29 else 0
            value = EPOCH_0001 + datetime.timedelta(days=days, microseconds=ticks * 10 ** 6 // 10 ** scale)
            if t == 0x29:
                value = value.time()
    elif t in FIXED:
        tname, size = FIXED[t]
        value = fixed_value(tname, data[pos:pos + size])
        pos += size
    elif t in BYTELEN:
        tname = BYTELEN[t]
        pos += 1
        if t in (0x6A, 0x6C):
            scale = data[pos + 1]
            pos += 2
        length = data[pos]
        pos += 1
        raw = data[pos:pos + length]
        pos += length
        if length == 0:
            value = None
        elif t == 0x26:
            value = int.from_bytes(raw, "little", signed=True)
            tname = {1: "tinyint", 2: "smallint", 4: "int", 8: "bigint"}[length]
        elif t == 0x68:
            value = bool(raw[0])
        elif t == 0x6D:
            value = struct.unpack("<d" if length == 8 else "<f", raw)[0]
        elif t == 0x6E:
            value = fixed_value("money" if length == 8 else "smallmoney", raw)
        elif t == 0x6F:
            value = fixed_value("datetime" if length == 8 else "smalldatetime", raw)
        elif t in (0x6A, 0x6C):
            magnitude = int.from_bytes(raw[1:], "little")
            value = decimal.Decimal(magnitude if raw[0] else -magnitude).scaleb(-scale)
        else:
            value = raw
    elif t in USHORTLEN:
        tname = USHORTLEN[t]
        max_length = struct.unpack("<H", data[pos:pos + 2])[0]
        pos += 2
        if t in (0xA7, 0xAF, 0xE7, 0xEF):
            pos += 5
        if tds72 and max_length == 0xFFFF:
            # nvarchar(max), varchar(max), varbinary(max): PLP.
            tname += "(max)"
            raw, pos = read_plp(data, pos)
        else:
            length = struct.unpack("<H", data[pos:pos + 2])[0]
            pos += 2
            raw = None if length == 0xFFFF else data[pos:pos + length]
            pos += 0 if raw is None else length
        if raw is None:
            value = None
        else:
            value = raw.decode("utf-16-le") if t in (0xE7, 0xEF) else \
                (from_code_page(raw) if t in (0xA7, 0xAF) else raw)
    elif t in LONGLEN:
        tname = LONGLEN[t]
        pos += 4
        if t in (0x23, 0x63):
            pos += 5
        length = struct.unpack("<i", data[pos:pos + 4])[0]
        pos += 4
        if length < 0:
            value = None
        else:
            raw = data[pos:pos + length]
            pos += length
            value = raw.decode("utf-16-le") if t == 0x63 else (from_code_page(raw) if t == 0x23 else raw)
    else:
        raise SqlError(8009, "The test server does not read parameters of type 0x%02x." % t)
    return {"name": name, "output": bool(status & 0x01), "type": tname, "value": value}, pos


# --- The server -----------------------------------------------------------------------

class Server:
    def __init__(self, record, language, held, silent=False):
        self.silent = silent
        self.record_path = record
        self.language = language
        self.dateformat = "dmy" if language.lower() in ("british", "français", "deutsch", "italiano") else "mdy"
        self.store = Store(held)
        self.lock = threading.Lock()
        self.sessions = 0
        self.asked = {}

    def new_session_number(self):
        with self.lock:
            self.sessions += 1
            return self.sessions

    def record(self, entry):
        with self.lock, open(self.record_path, "a", encoding="utf-8") as f:
            f.write(json.dumps(entry, ensure_ascii=False) + "\n")

    def ask(self, what, argument=True):
        with self.lock:
            self.asked[what] = argument

    def take_value(self, what):
        """The argument of what was asked, once; None when not asked."""
        with self.lock:
            return self.asked.pop(what, None)

    def take_break(self, text):
        """(rows, how) once for the statement the break was asked for."""
        with self.lock:
            asked = self.asked.get("break")
            if asked is None or asked[0] not in text:
                return None
            del self.asked["break"]
            return asked[1], asked[2]

    def take(self, what, text=None):
        """True once for what was asked (for "silent", a text holding its argument)."""
        with self.lock:
            if what not in self.asked:
                return False
            if text is not None and self.asked[what] not in text:
                return False
            del self.asked[what]
            return True


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--record", required=True, help="the file each request is appended to")
    ap.add_argument("--language", default="us_english", help="the logins' language (british reads dates d/m)")
    ap.add_argument("--held", action="append", default=[], help="a table another user holds locked")
    ap.add_argument("--silent-after-login", action="store_true", help="answer nothing once the login is done")
    a = ap.parse_args(argv)
    server = Server(a.record, a.language, a.held, a.silent_after_login)
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", 0))
    listener.listen(8)

    def accept():
        while True:
            sock, _ = listener.accept()
            sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
            threading.Thread(target=Connection(sock, server).serve, daemon=True).start()

    threading.Thread(target=accept, daemon=True).start()
    print(listener.getsockname()[1], flush=True)
    # Ends with its starter: the tests close its input, or die.
    for line in sys.stdin:
        command = line.strip()
        if command == "close-after-commit":
            server.ask("close_after_commit")
        elif command.startswith("silent "):
            server.ask("silent", command[len("silent "):])
        elif command.startswith("close-under-commit "):
            server.ask("close_under_commit", command.split(" ", 1)[1])
        elif command.startswith("break "):
            # break ROWS HOW TEXT
            _, after, how, text = command.split(" ", 3)
            server.ask("break", (text, int(after), how))
        print("ok", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
