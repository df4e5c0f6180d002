-- Tables the client reads or writes, for the embedded database and the tests.
-- Codes and names compare as on the server (case and trailing blanks ignored:
-- the client's NOCASE); passwords ignore trailing blanks only (RTRIM).
-- Dates are stored as YYYY-MM-DD text, times as YYYY-MM-DD HH:MM:SS.

-- Organisation and menu rights (kept by the firm's other modules).
CREATE TABLE 员工档案 (
    工号       TEXT COLLATE NOCASE PRIMARY KEY,
    姓名       TEXT COLLATE NOCASE NOT NULL,
    帐号密码   TEXT COLLATE RTRIM,
    离职日期   TEXT
);

CREATE TABLE 职能部门类别 (
    部门类别代号 TEXT COLLATE NOCASE PRIMARY KEY,
    部门类别名称 TEXT COLLATE NOCASE NOT NULL
);

CREATE TABLE 职能部门new (
    职能部门编号     TEXT COLLATE NOCASE PRIMARY KEY,
    职能部门名称     TEXT COLLATE NOCASE NOT NULL,
    职能部门类别代号 TEXT COLLATE NOCASE,
    序号             INTEGER,
    发票领用         INTEGER NOT NULL DEFAULT 0,
    起始日期         TEXT,
    终止日期         TEXT
);

CREATE TABLE 上级部门new (
    ID           INTEGER PRIMARY KEY AUTOINCREMENT,
    职能部门编号 TEXT COLLATE NOCASE NOT NULL,
    上级部门编号 TEXT COLLATE NOCASE NOT NULL,
    起始日期     TEXT,
    终止日期     TEXT
);
CREATE INDEX ix_上级部门new_部门 ON 上级部门new (职能部门编号, 起始日期);

CREATE TABLE 岗位类别 (
    岗位类别编号 TEXT COLLATE NOCASE PRIMARY KEY,
    岗位类别名称 TEXT COLLATE NOCASE NOT NULL
);

CREATE TABLE 岗位信息new (
    岗位代号     TEXT COLLATE NOCASE PRIMARY KEY,
    岗位名称     TEXT COLLATE NOCASE NOT NULL,
    职能部门代号 TEXT COLLATE NOCASE,
    岗位类别代号 TEXT COLLATE NOCASE,
    工号         TEXT COLLATE NOCASE
);
CREATE INDEX ix_岗位信息new_部门 ON 岗位信息new (职能部门代号);

CREATE TABLE 岗位员工new (
    ID       INTEGER PRIMARY KEY AUTOINCREMENT,
    员工代号 TEXT COLLATE NOCASE NOT NULL,
    岗位代号 TEXT COLLATE NOCASE NOT NULL,
    主要岗位 INTEGER NOT NULL DEFAULT 0,
    离岗日期 TEXT
);
CREATE INDEX ix_岗位员工new_员工 ON 岗位员工new (员工代号);

CREATE TABLE 岗位权限设置 (
    ID       INTEGER PRIMARY KEY AUTOINCREMENT,
    组代号   TEXT COLLATE NOCASE NOT NULL,
    岗位代号 TEXT COLLATE NOCASE NOT NULL,
    授权     INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX ix_岗位权限设置_岗位 ON 岗位权限设置 (岗位代号);

CREATE TABLE GroupPrivilege (
    ID       INTEGER PRIMARY KEY AUTOINCREMENT,
    GroupID  TEXT COLLATE NOCASE NOT NULL,
    FormName TEXT,
    Popedom  INTEGER
);
CREATE INDEX ix_GroupPrivilege_GroupID ON GroupPrivilege (GroupID);
