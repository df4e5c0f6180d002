#!/usr/bin/python3
"""A minimal TDS server for the server-route tests.

It answers the client's driver (FreeTDS through unixODBC) as SQL Server 2000
(8.00.2039, announced as "Microsoft SQL Server") does at TDS 7.1, from a
small store kept in memory:

- pre-login (no encryption) and login (TDS 7.1, whatever version the driver
  asks for);
- language batches, and RPCs: sp_executesql, sp_prepexec, sp_prepare,
  sp_execute, sp_unprepare, and sp_cursoropen for a statement that opens no
  cursor (it runs directly, as the server says with message 16954);
- attention: the rest of the request's answer is dropped and the
  acknowledgement sent;
- the statements: CREATE TABLE; INSERT ... VALUES; SELECT of columns, *,
  COUNT(*), literals, @@TEXTSIZE and CAST(SCOPE_IDENTITY() AS BIGINT) from one
  table with WHERE (comparisons, IS [NOT] NULL, AND) and ORDER BY; UPDATE ...
  SET ... WHERE; DELETE; SET (TEXTSIZE, QUOTED_IDENTIFIER, LOCK_TIMEOUT,
  NOCOUNT, DATEFORMAT, others taken without effect); the transaction
  statements (taken without effect). Anything else is refused with an error,
  as the server refuses what it cannot parse; an unknown function
  (sqlite_version()) with error 195.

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

Each request is appended to the --record file as one JSON line: its kind
(prelogin, login with its ODBC flag, batch, rpc, attention, unanswered), and
for a batch its text, for an RPC the procedure, its statement, its parameter
declarations and the TDS type of each value passed. No password and no value
is recorded.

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
import struct
import sys
import threading
import time

# --- Packets ------------------------------------------------------------------

BATCH, RPC, REPLY, ATTENTION, LOGIN7, PRELOGIN = 0x01, 0x03, 0x04, 0x06, 0x10, 0x12
PACKET_SIZE = 4096

TOKEN_COLMETADATA, TOKEN_ROW, TOKEN_DONE, TOKEN_DONEPROC, TOKEN_DONEINPROC = 0x81, 0xD1, 0xFD, 0xFE, 0xFF
TOKEN_ERROR, TOKEN_INFO, TOKEN_LOGINACK, TOKEN_ENVCHANGE = 0xAA, 0xAB, 0xAD, 0xE3
TOKEN_RETURNSTATUS, TOKEN_RETURNVALUE = 0x79, 0xAC
DONE_MORE, DONE_ERROR, DONE_COUNT, DONE_ATTN = 0x01, 0x02, 0x10, 0x20

# What the server says it is: SQL Server 2000 SP4 (8.00.2039), at TDS 7.1.
PRODUCT = "Microsoft SQL Server"
PRODUCT_VERSION = bytes([8, 0, 0x07, 0xF7])
TDS_VERSION = 0x71000001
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


# The database's code page (Chinese_PRC: 936). Bytes it cannot read and
# characters it cannot hold become "?", as the server stores them: changed,
# without an error.
codecs.register_error("code_page_default", lambda e: ("?", e.start + 1))


def from_code_page(raw):
    return raw.decode("cp936", errors="code_page_default")


def in_code_page(text):
    return text.encode("cp936", errors="replace").decode("cp936")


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


# --- Values and types -------------------------------------------------------------

EPOCH = datetime.datetime(1900, 1, 1)


class Column:
    def __init__(self, name, kind, identity=False):
        self.name, self.kind, self.identity = name, kind, identity


def type_info(kind):
    if kind == "int":
        return bytes([0x26, 4])
    if kind == "bigint":
        return bytes([0x26, 8])
    if kind == "nvarchar":
        return bytes([0xE7]) + struct.pack("<H", 8000) + COLLATION
    if kind == "datetime":
        return bytes([0x6F, 8])
    if kind == "money":
        return bytes([0x6E, 8])
    if kind == "float":
        return bytes([0x6D, 8])
    if kind == "bit":
        return bytes([0x68, 1])
    if kind == "image":
        return bytes([0x22]) + struct.pack("<i", 0x7FFFFFFF)
    raise ValueError(kind)


def encode_value(kind, value, textsize):
    if kind in ("int", "bigint"):
        if value is None:
            return b"\x00"
        return (b"\x04" + struct.pack("<i", value)) if kind == "int" else (b"\x08" + struct.pack("<q", value))
    if kind == "nvarchar":
        if value is None:
            return b"\xff\xff"
        data = ucs2(value)
        return struct.pack("<H", len(data)) + data
    if kind == "datetime":
        if value is None:
            return b"\x00"
        delta = value - EPOCH
        ticks = round((delta.seconds + delta.microseconds / 1e6) * 300)
        return b"\x08" + struct.pack("<iI", delta.days, ticks)
    if kind == "money":
        if value is None:
            return b"\x00"
        n = int(decimal.Decimal(value) * 10000)
        return b"\x08" + struct.pack("<iI", n >> 32, n & 0xFFFFFFFF)
    if kind == "float":
        return b"\x00" if value is None else b"\x08" + struct.pack("<d", value)
    if kind == "bit":
        return b"\x00" if value is None else b"\x01" + bytes([1 if value else 0])
    if kind == "image":
        if value is None:
            return b"\x00"
        data = bytes(value)[:textsize]
        return b"\x10" + b"\x00" * 16 + b"\x00" * 8 + struct.pack("<i", len(data)) + data
    raise ValueError(kind)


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


def convert(value, kind, session):
    """A value stored in or compared with a column of that kind."""
    if value is None:
        return None
    if kind in ("int", "bigint", "bit"):
        if isinstance(value, str):
            try:
                return int(value.strip())
            except ValueError:
                raise SqlError(245, "Conversion failed when converting the nvarchar value '%s' to data type int."
                               % value)
        return int(value)
    if kind == "nvarchar":
        if isinstance(value, datetime.datetime):
            return value.strftime("%b %d %Y %I:%M%p")
        return value if isinstance(value, str) else str(value)
    if kind == "datetime":
        if isinstance(value, str):
            return text_to_datetime(value, session.dateformat)
        return value
    if kind == "money":
        return decimal.Decimal(str(value)) if not isinstance(value, decimal.Decimal) else value
    if kind == "float":
        return float(value)
    if kind == "image":
        if isinstance(value, str):
            raise SqlError(257, "Implicit conversion from data type nvarchar to image is not allowed.")
        return bytes(value)
    return value


def compare_key(value):
    """Texts compare as the case-insensitive collation does."""
    if isinstance(value, str):
        return value.rstrip(" ").casefold()
    return value


def kind_of_literal(value):
    if isinstance(value, bool):
        return "bit"
    if isinstance(value, int):
        return "int" if -2 ** 31 <= value < 2 ** 31 else "bigint"
    if isinstance(value, decimal.Decimal):
        return "money"
    if isinstance(value, float):
        return "float"
    if isinstance(value, datetime.datetime):
        return "datetime"
    if isinstance(value, (bytes, bytearray)):
        return "image"
    return "nvarchar"


# --- Statements -------------------------------------------------------------------

TOKEN = re.compile(r"""(?P<space>\s+|--[^\n]*|/\*.*?\*/)
    |(?P<nstr>[Nn]'(?:[^']|'')*')
    |(?P<str>'(?:[^']|'')*')
    |(?P<dq>"(?:[^"]|"")*")
    |(?P<var>@@?[\w#$]+)
    |(?P<name>\[[^\]]*\]|[^\W\d][\w#$]*)
    |(?P<num>\d+(?:\.\d+)?)
    |(?P<op><>|<=|>=|!=|[=<>(),;*.+-])""", re.S | re.X)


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
        if m.lastgroup == "dq":
            out.append(("name" if quoted_identifier else "dqstr", m.group(0)))
        elif m.lastgroup != "space":
            out.append((m.lastgroup, m.group(0)))
    return out


class Parser:
    def __init__(self, sql, quoted_identifier):
        self.toks = tokenize(sql, quoted_identifier)
        self.i = 0

    def peek(self, ahead=0):
        j = self.i + ahead
        return self.toks[j] if j < len(self.toks) else ("end", "")

    def word(self, ahead=0):
        kind, text = self.peek(ahead)
        return text.upper() if kind == "name" else None

    def next(self):
        tok = self.peek()
        self.i += 1
        return tok

    def accept(self, *words):
        if self.word() in words or self.peek()[1] in words:
            return self.next()[1]
        return None

    def expect(self, text):
        if self.accept(text) is None:
            raise SqlError(102, "Incorrect syntax near '%s'." % self.peek()[1])

    def name(self):
        kind, text = self.next()
        if kind != "name":
            raise SqlError(102, "Incorrect syntax near '%s'." % text)
        if text.startswith('"'):
            return text[1:-1].replace('""', '"')
        return text[1:-1] if text.startswith("[") else text

    def dotted(self):
        """A possibly qualified name: its last part."""
        n = self.name()
        while self.peek()[1] == ".":
            self.next()
            n = self.name()
        return n

    def at_end(self):
        return self.peek()[0] == "end"


def parse_literal(kind, text):
    if kind == "nstr":
        return text[2:-1].replace("''", "'")
    if kind == "str":
        # Text without N is in the database's code page.
        return in_code_page(text[1:-1].replace("''", "'"))
    if kind == "dqstr":
        return in_code_page(text[1:-1].replace('""', '"'))
    if kind == "num":
        return decimal.Decimal(text) if "." in text else int(text)
    return None


def parse_value(p):
    """A value: ('lit', v), ('param', name), ('col', name), ('cast', value,
    type), ('identity',) or ('count',)."""
    kind, text = p.peek()
    if kind in ("nstr", "str", "dqstr", "num"):
        p.next()
        return ("lit", parse_literal(kind, text))
    if text == "-" and p.peek(1)[0] == "num":
        p.next()
        return ("lit", -parse_literal("num", p.next()[1]))
    if kind == "var":
        p.next()
        return ("param", text)
    if p.word() == "NULL":
        p.next()
        return ("lit", None)
    if p.word() == "CAST":
        p.next()
        p.expect("(")
        inner = parse_value(p)
        p.expect("AS")
        target = p.name().lower()
        p.expect(")")
        return ("cast", inner, target)
    if kind == "name" and p.peek(1)[1] == "(":
        fn = p.word()
        p.next()
        p.next()
        if fn == "SCOPE_IDENTITY":
            p.expect(")")
            return ("identity",)
        if fn == "COUNT":
            p.expect("*")
            p.expect(")")
            return ("count",)
        raise SqlError(195, "'%s' is not a recognized built-in function name." % text)
    if kind == "name":
        return ("col", p.dotted())
    raise SqlError(102, "Incorrect syntax near '%s'." % text)


def parse_condition(p):
    preds = []
    while True:
        if p.accept("("):
            preds += parse_condition(p)
            p.expect(")")
        else:
            left = parse_value(p)
            if p.accept("IS"):
                negated = p.accept("NOT") is not None
                p.expect("NULL")
                preds.append(("notnull" if negated else "null", left))
            else:
                op = p.next()[1]
                if op not in ("=", "<>", "!=", "<", ">", "<=", ">="):
                    raise SqlError(102, "Incorrect syntax near '%s'." % op)
                preds.append((op, left, parse_value(p)))
        if not p.accept("AND"):
            return preds


STATEMENT_WORDS = ("SELECT", "INSERT", "UPDATE", "DELETE", "SET", "CREATE", "BEGIN", "COMMIT", "ROLLBACK", "IF",
                   "SAVE", "USE")


def parse_statement(p):
    w = p.word()
    if w == "SELECT":
        p.next()
        top = None
        if p.accept("TOP"):
            top = int(p.next()[1])
        items = []
        while True:
            if p.accept("*"):
                items.append(("star",))
            else:
                value = parse_value(p)
                alias = ""
                if p.accept("AS"):
                    alias = p.name()
                elif p.peek()[0] == "name" and p.word() not in ("FROM", "WHERE", "ORDER") and \
                        p.word() not in STATEMENT_WORDS:
                    alias = p.name()
                items.append((value, alias))
            if not p.accept(","):
                break
        table = None
        where = []
        order = []
        if p.accept("FROM"):
            table = p.dotted()
            if p.peek()[0] == "name" and p.word() not in ("WITH", "WHERE", "ORDER") + STATEMENT_WORDS:
                p.next()  # alias
            skip_hints(p)
        if p.accept("WHERE"):
            where = parse_condition(p)
        if p.accept("ORDER"):
            p.expect("BY")
            while True:
                value = parse_value(p)
                descending = p.accept("DESC") is not None
                p.accept("ASC")
                order.append((value, descending))
                if not p.accept(","):
                    break
        return ("select", top, items, table, where, order)
    if w == "INSERT":
        p.next()
        p.accept("INTO")
        table = p.dotted()
        p.expect("(")
        cols = [p.name()]
        while p.accept(","):
            cols.append(p.name())
        p.expect(")")
        p.expect("VALUES")
        p.expect("(")
        values = [parse_value(p)]
        while p.accept(","):
            values.append(parse_value(p))
        p.expect(")")
        return ("insert", table, cols, values)
    if w == "UPDATE":
        p.next()
        table = p.dotted()
        skip_hints(p)
        p.expect("SET")
        sets = []
        while True:
            col = p.dotted()
            p.expect("=")
            sets.append((col, parse_value(p)))
            if not p.accept(","):
                break
        where = parse_condition(p) if p.accept("WHERE") else []
        return ("update", table, sets, where)
    if w == "DELETE":
        p.next()
        p.accept("FROM")
        table = p.dotted()
        where = parse_condition(p) if p.accept("WHERE") else []
        return ("delete", table, where)
    if w == "SET":
        p.next()
        option = p.name().upper()
        args = []
        while not p.at_end() and p.peek()[1] != ";" and p.word() not in STATEMENT_WORDS:
            args.append(p.next()[1])
        return ("set", option, args)
    if w == "CREATE":
        p.next()
        p.expect("TABLE")
        table = p.dotted()
        p.expect("(")
        cols = []
        while True:
            name = p.name()
            kind = p.name().lower()
            if p.accept("("):
                while p.next()[1] != ")":
                    pass
            identity = False
            while p.peek()[1] not in (",", ")"):
                identity |= p.word() == "IDENTITY"
                p.next()
                if p.peek()[1] == "(" and identity:
                    while p.next()[1] != ")":
                        pass
            cols.append(Column(name, column_kind(kind), identity))
            if not p.accept(","):
                break
        p.expect(")")
        return ("create", table, cols)
    if w in ("BEGIN", "COMMIT", "ROLLBACK", "SAVE"):
        p.next()
        if p.word() in ("TRAN", "TRANSACTION", "WORK"):
            p.next()
        return ("transaction", w)
    if w == "IF":
        # IF @@TRANCOUNT > 0 COMMIT ...: the driver's transaction ends.
        p.next()
        while not p.at_end() and p.word() not in STATEMENT_WORDS:
            p.next()
        return ("noop",)
    if w == "USE":
        p.next()
        p.name()
        return ("noop",)
    raise SqlError(156, "Incorrect syntax near '%s'." % p.peek()[1])


def skip_hints(p):
    if p.word() == "WITH" and p.peek(1)[1] == "(":
        p.next()
        p.next()
        while p.next()[1] != ")":
            pass


def column_kind(kind):
    return {"int": "int", "integer": "int", "smallint": "int", "tinyint": "int", "bigint": "bigint",
            "nvarchar": "nvarchar", "varchar": "nvarchar", "nchar": "nvarchar", "char": "nvarchar",
            "ntext": "nvarchar", "text": "nvarchar", "datetime": "datetime", "smalldatetime": "datetime",
            "money": "money", "decimal": "money", "numeric": "money", "float": "float", "real": "float",
            "bit": "bit", "image": "image", "varbinary": "image"}.get(kind, "nvarchar")


def parse_batch(sql, quoted_identifier):
    p = Parser(sql, quoted_identifier)
    statements = []
    while not p.at_end():
        if p.accept(";"):
            continue
        statements.append(parse_statement(p))
    return statements


# --- The store ----------------------------------------------------------------------

class Table:
    def __init__(self, name, columns):
        self.name, self.columns, self.rows, self.next_id = name, columns, [], 1

    def column(self, name):
        for c in self.columns:
            if c.name.casefold() == name.casefold():
                return c
        raise SqlError(207, "Invalid column name '%s'." % name)


class Store:
    def __init__(self, held):
        self.lock = threading.Lock()
        self.tables = {}
        self.held = {h.casefold() for h in held}

    def table(self, name):
        t = self.tables.get(name.casefold())
        if t is None:
            raise SqlError(208, "Invalid object name '%s'." % name)
        return t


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

    def send(self, payload, kind=REPLY):
        chunk = PACKET_SIZE - 8
        pieces = [payload[i:i + chunk] for i in range(0, len(payload), chunk)] or [b""]
        out = b""
        for n, piece in enumerate(pieces):
            last = n == len(pieces) - 1
            out += struct.pack(">BBHHBB", kind, 1 if last else 0, len(piece) + 8, 0, (n + 1) % 256, 0) + piece
        self.sock.sendall(out)

    def record(self, **entry):
        entry = dict(session=self.number, **entry)
        self.server.record(entry)

    # Tokens

    @staticmethod
    def done(token, status, count=0, command=0xC1):
        return bytes([token]) + struct.pack("<HHi", status, command, count)

    @staticmethod
    def message(token, number, text, severity, state):
        body = struct.pack("<iBB", number, state, severity) + us_varchar(text) + b_varchar("tdstest") + \
            b_varchar("") + struct.pack("<H", 1)
        return bytes([token]) + struct.pack("<H", len(body)) + body

    @staticmethod
    def envchange(kind, new, old):
        if kind == 7:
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
                elif kind == ATTENTION:
                    # The answer went out whole: only the acknowledgement is left.
                    self.record(kind="attention")
                    self.send(self.done(TOKEN_DONE, DONE_ATTN))
                else:
                    self.record(kind="unknown packet %d" % kind)
                    self.send(self.message(TOKEN_ERROR, 50000, "unknown packet", 16, 1) +
                              self.done(TOKEN_DONE, DONE_ERROR))
        except (EOFError, ConnectionError, OSError):
            pass
        finally:
            self.sock.close()

    def answer_nothing(self):
        """A server that took the login and then hangs: what arrives is
        recorded and never answered, an attention neither."""
        while True:
            kind, _ = self.read_message()
            self.record(kind="unanswered", packet=kind)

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

        def field(n):
            offset, length = struct.unpack("<HH", data[36 + 4 * n:40 + 4 * n])
            return data[offset:offset + 2 * length].decode("utf-16-le")

        odbc = bool(data[25] & ODBC_FLAG)
        self.record(kind="login", tds="%x" % version, user=field(1), app=field(3), database=field(8), odbc=odbc)
        self.session.start(odbc)
        language = self.server.language
        ack_body = bytes([1]) + struct.pack(">I", TDS_VERSION) + b_varchar(PRODUCT) + PRODUCT_VERSION
        out = self.envchange(1, field(8) or "master", "master")
        out += self.envchange(7, COLLATION, b"")
        out += self.envchange(2, language, "")
        out += self.envchange(4, str(PACKET_SIZE), str(PACKET_SIZE))
        out += bytes([TOKEN_LOGINACK]) + struct.pack("<H", len(ack_body)) + ack_body
        out += self.done(TOKEN_DONE, 0, command=0)
        self.send(out)

    def batch(self, data):
        text = data.decode("utf-16-le")
        self.record(kind="batch", text=text)
        try:
            self.send(self.run(text, {}, in_proc=False))
        except Cancelled:
            # The attention's acknowledgement ends the answer.
            self.send(self.done(TOKEN_DONE, DONE_ATTN))

    # RPCs

    def rpc(self, data):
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
                param, pos = read_param(data, pos)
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
                return self.run(values[0], self.bind(values[1] if len(values) > 1 else None, params[2:]),
                                in_proc=True) + self.proc_end()
            if name in ("sp_prepexec", "sp_prepare"):
                entry.update(text=values[2], declared=values[1])
                self.record(**entry)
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
                return self.run(stmt, self.bind(declared, params[1:]), in_proc=True) + self.proc_end()
            if name == "sp_unprepare":
                self.record(**entry)
                self.prepared.pop(values[0], None)
                return self.proc_end()
            if name == "sp_cursoropen":
                entry.update(text=values[1], declared=values[5] if len(values) > 5 else None)
                self.record(**entry)
                statements = parse_batch(values[1], self.session.quoted_identifier)
                if any(s[0] == "select" for s in statements):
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
            body = struct.pack("<H", n) + b_varchar(param["name"]) + b"\x01" + struct.pack("<HH", 0, 0) + \
                type_info("int") + encode_value("int", value, 0)
            out += bytes([TOKEN_RETURNVALUE]) + body
        return out + self.done(TOKEN_DONEPROC, 0)

    # Running statements

    def run(self, sql, params, in_proc):
        """The answer to a batch: each statement's tokens, the last DONE
        without MORE. In a procedure the statements end in DONEINPROC and
        the session's options come back afterwards."""
        saved = self.session.options()
        scope = {"identity": None}
        token = TOKEN_DONEINPROC if in_proc else TOKEN_DONE
        parts = []
        try:
            for statement in parse_batch(sql, self.session.quoted_identifier):
                parts.append(self.execute(statement, params, scope, token))
        except SqlError as e:
            parts.append(self.message(TOKEN_ERROR, e.number, e.text, e.severity, e.state) +
                         self.done(token, DONE_ERROR))
        except Cancelled:
            if in_proc:
                self.session.restore(saved)
            raise
        if in_proc:
            self.session.restore(saved)
            return b"".join(p[:-9] + self.more(p[-9:]) for p in parts if p)
        parts = [p for p in parts if p]
        if not parts:
            return self.done(TOKEN_DONE, 0, command=0)
        return b"".join(p[:-9] + self.more(p[-9:]) for p in parts[:-1]) + parts[-1]

    @staticmethod
    def more(done):
        status = struct.unpack("<H", done[1:3])[0] | DONE_MORE
        return done[:1] + struct.pack("<H", status) + done[3:]

    def value(self, expr, params, row=None, table=None, scope=None):
        kind = expr[0]
        if kind == "lit":
            return expr[1]
        if kind == "param" and expr[1].startswith("@@"):
            if expr[1].upper() == "@@TEXTSIZE":
                return self.session.textsize
            raise SqlError(137, "Must declare the scalar variable \"%s\"." % expr[1])
        if kind == "param":
            key = expr[1].casefold()
            if key not in params:
                raise SqlError(137, "Must declare the scalar variable \"%s\"." % expr[1])
            return params[key]
        if kind == "col":
            if table is None or row is None:
                raise SqlError(207, "Invalid column name '%s'." % expr[1])
            return row[table.columns.index(table.column(expr[1]))]
        if kind == "identity":
            return scope["identity"]
        if kind == "cast":
            v = self.value(expr[1], params, row, table, scope)
            return None if v is None else convert(v, column_kind(expr[2]), self.session)
        raise SqlError(102, "Incorrect syntax.")

    def matches(self, where, params, row, table):
        for pred in where:
            left = self.value(pred[1], params, row, table)
            if pred[0] == "null":
                ok = left is None
            elif pred[0] == "notnull":
                ok = left is not None
            else:
                right = self.value(pred[2], params, row, table)
                if pred[1][0] == "col":
                    right = convert(right, table.column(pred[1][1]).kind, self.session)
                if left is None or right is None:
                    return False
                a, b = compare_key(left), compare_key(right)
                ok = {"=": a == b, "<>": a != b, "!=": a != b, "<": a < b, ">": a > b, "<=": a <= b,
                      ">=": a >= b}[pred[0]]
            if not ok:
                return False
        return True

    def wait_for_held(self, table):
        if table.name.casefold() not in self.server.store.held:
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

    def execute(self, st, params, scope, token):
        kind = st[0]
        store = self.server.store
        if kind == "set":
            self.set_option(st[1], st[2])
            return b""
        if kind in ("transaction", "noop"):
            return b""
        if kind == "create":
            with store.lock:
                store.tables[st[1].casefold()] = Table(st[1], st[2])
            return b""
        if kind == "insert":
            _, name, cols, exprs = st
            table = store.table(name)
            self.wait_for_held(table)
            with store.lock:
                row = [None] * len(table.columns)
                for col, expr in zip(cols, exprs):
                    c = table.column(col)
                    row[table.columns.index(c)] = convert(self.value(expr, params, scope=scope), c.kind,
                                                          self.session)
                for n, c in enumerate(table.columns):
                    if c.identity:
                        row[n] = table.next_id
                        scope["identity"] = table.next_id
                        table.next_id += 1
                table.rows.append(row)
            return self.count_done(token, 1, 0xC3)
        if kind == "update":
            _, name, sets, where = st
            table = store.table(name)
            self.wait_for_held(table)
            with store.lock:
                changed = 0
                for row in table.rows:
                    if self.matches(where, params, row, table):
                        for col, expr in sets:
                            c = table.column(col)
                            row[table.columns.index(c)] = convert(self.value(expr, params, row, table), c.kind,
                                                                  self.session)
                        changed += 1
            return self.count_done(token, changed, 0xC5)
        if kind == "delete":
            _, name, where = st
            table = store.table(name)
            self.wait_for_held(table)
            with store.lock:
                kept = [r for r in table.rows if not self.matches(where, params, r, table)]
                changed = len(table.rows) - len(kept)
                table.rows = kept
            return self.count_done(token, changed, 0xC4)
        if kind == "select":
            return self.select(st, params, scope, token)
        raise SqlError(156, "Incorrect syntax.")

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

    def select(self, st, params, scope, token):
        _, top, items, name, where, order = st
        table = self.server.store.table(name) if name else None
        if table:
            self.wait_for_held(table)
            with self.server.store.lock:
                rows = [list(r) for r in table.rows if self.matches(where, params, r, table)]
        else:
            rows = [None]
        counting = any(i[0] == ("count",) for i in items if i[0] != "star")
        columns = []  # (name, kind, getter)
        for item in items:
            if item[0] == "star":
                for n, c in enumerate(table.columns):
                    columns.append((c.name, c.kind, lambda r, n=n: r[n]))
                continue
            expr, alias = item
            if expr[0] == "col":
                c = table.column(expr[1]) if table else None
                if c is None:
                    raise SqlError(207, "Invalid column name '%s'." % expr[1])
                n = table.columns.index(c)
                columns.append((alias or c.name, c.kind, lambda r, n=n: r[n]))
            elif expr[0] == "count":
                columns.append((alias, "int", None))
            else:
                sample = self.value(expr, params, scope=scope)
                kind = column_kind(expr[2]) if expr[0] == "cast" else \
                    ("bigint" if expr[0] == "identity" else kind_of_literal(sample))
                columns.append((alias, kind, lambda r, v=sample: v))
        if counting:
            out_rows = [[len(rows) if g is None else g(None) for _, _, g in columns]]
        else:
            for expr, descending in reversed(order):
                rows.sort(key=lambda r: (self.value(expr, params, r, table) is not None,
                                         compare_key(self.value(expr, params, r, table))), reverse=descending)
            if top is not None:
                rows = rows[:top]
            out_rows = [[g(r) for _, _, g in columns] for r in rows]
        meta = bytes([TOKEN_COLMETADATA]) + struct.pack("<H", len(columns))
        for cname, kind, _ in columns:
            meta += struct.pack("<HH", 0, 0x0001) + type_info(kind)
            if kind == "image":
                meta += us_varchar(name or "")
            meta += b_varchar(cname)
        body = b""
        for r in out_rows:
            body += bytes([TOKEN_ROW])
            for (cname, kind, _), v in zip(columns, r):
                body += encode_value(kind, convert(v, kind, self.session), self.session.textsize)
        return meta + body + self.count_done(token, len(out_rows), 0xC1)


# --- RPC parameters -------------------------------------------------------------------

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


def read_param(data, pos):
    n = data[pos]
    name = data[pos + 1:pos + 1 + 2 * n].decode("utf-16-le")
    pos += 1 + 2 * n
    status = data[pos]
    pos += 1
    t = data[pos]
    pos += 1
    if t in FIXED:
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
        pos += 2
        if t in (0xA7, 0xAF, 0xE7, 0xEF):
            pos += 5
        length = struct.unpack("<H", data[pos:pos + 2])[0]
        pos += 2
        if length == 0xFFFF:
            value = None
        else:
            raw = data[pos:pos + length]
            pos += length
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

    def new_session_number(self):
        with self.lock:
            self.sessions += 1
            return self.sessions

    def record(self, entry):
        with self.lock, open(self.record_path, "a", encoding="utf-8") as f:
            f.write(json.dumps(entry, ensure_ascii=False) + "\n")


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
    sys.stdin.read()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
