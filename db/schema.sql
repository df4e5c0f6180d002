-- Tables the client reads or writes, for the embedded database and the tests.
-- Codes and names compare as on the server (case and trailing blanks ignored:
-- the client's NOCASE); passwords ignore trailing blanks only (RTRIM).
-- Dates are stored as YYYY-MM-DD text, times as YYYY-MM-DD HH:MM:SS.

-- Organisation and menu rights (kept by the firm's other modules).
CREATE TABLE 员工档案 (
    工号       TEXT COLLATE NOCASE PRIMARY KEY,
    姓名       TEXT COLLATE NOCASE,
    帐号密码   TEXT COLLATE RTRIM,
    离职日期   TEXT,
    员工类别   TEXT,
    身份证号码 TEXT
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
    显示协调位置     INTEGER,
    帐号             TEXT,
    发票领用         INTEGER NOT NULL DEFAULT 0,
    起始日期         TEXT,
    终止日期         TEXT
);

CREATE TABLE 上级部门new (
    ID           INTEGER PRIMARY KEY AUTOINCREMENT,
    职能部门编号 TEXT COLLATE NOCASE NOT NULL,
    上级部门编号 TEXT COLLATE NOCASE,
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

-- Bill types and the user-defined receipt formats admitted as bill types
-- (kept by the firm's other modules).
CREATE TABLE 票据类型 (
    票据类型代号 TEXT COLLATE NOCASE PRIMARY KEY,
    票据类型     TEXT COLLATE NOCASE NOT NULL,
    类别         TEXT COLLATE NOCASE,
    无票据编号   INTEGER NOT NULL DEFAULT 0,
    税控         INTEGER NOT NULL DEFAULT 0,
    定额         INTEGER NOT NULL DEFAULT 0,
    面值         NUMERIC,
    份数         INTEGER,
    品名         INTEGER NOT NULL DEFAULT 0,
    规格         INTEGER NOT NULL DEFAULT 0,
    项目         INTEGER NOT NULL DEFAULT 0,
    摘要         INTEGER NOT NULL DEFAULT 0,
    单位         INTEGER NOT NULL DEFAULT 0,
    数量         INTEGER NOT NULL DEFAULT 0,
    单价         INTEGER NOT NULL DEFAULT 0,
    金额         INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE 票据自定义格式 (
    ID       INTEGER PRIMARY KEY AUTOINCREMENT,
    编号字   TEXT COLLATE NOCASE NOT NULL UNIQUE,
    格式名称 TEXT COLLATE NOCASE NOT NULL,
    份数     INTEGER,
    票据管理 INTEGER NOT NULL DEFAULT 0
);

-- Bill-manager groups, their member posts with the four rights, and the
-- departments and bill types each group manages. Group names are unique;
-- a department or a bill type stands once per group.
CREATE TABLE 票据管理人组 (
    管理人ID INTEGER PRIMARY KEY AUTOINCREMENT,
    名称     TEXT COLLATE NOCASE NOT NULL UNIQUE
);

CREATE TABLE 票据管理人员 (
    ID       INTEGER PRIMARY KEY AUTOINCREMENT,
    部门     TEXT COLLATE NOCASE,
    岗位     TEXT COLLATE NOCASE NOT NULL,
    姓名     TEXT COLLATE NOCASE,
    开始日期 TEXT,
    结束日期 TEXT,
    管理人ID INTEGER NOT NULL,
    入库     INTEGER NOT NULL DEFAULT 0,
    领用     INTEGER NOT NULL DEFAULT 0,
    核销     INTEGER NOT NULL DEFAULT 0,
    凭证审核 INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX ix_票据管理人员_岗位 ON 票据管理人员 (岗位);
CREATE INDEX ix_票据管理人员_管理人ID ON 票据管理人员 (管理人ID);

CREATE TABLE 票据管理人管理部门 (
    ID       INTEGER PRIMARY KEY AUTOINCREMENT,
    管理人ID INTEGER NOT NULL,
    部门     TEXT COLLATE NOCASE NOT NULL
);
CREATE UNIQUE INDEX ux_票据管理人管理部门 ON 票据管理人管理部门 (管理人ID, 部门);

CREATE TABLE 票据管理人票据类型 (
    ID           INTEGER PRIMARY KEY AUTOINCREMENT,
    管理人ID     INTEGER NOT NULL,
    票据类型代号 TEXT COLLATE NOCASE NOT NULL
);
CREATE UNIQUE INDEX ux_票据管理人票据类型 ON 票据管理人票据类型 (管理人ID, 票据类型代号);

-- Tax-control machines: the number is the key the screens use.
CREATE TABLE 票据税控机 (
    ID           INTEGER PRIMARY KEY AUTOINCREMENT,
    税控机编号   TEXT COLLATE NOCASE NOT NULL UNIQUE,
    使用单位     TEXT COLLATE NOCASE,
    对应票据类型 TEXT COLLATE NOCASE,
    税控码       TEXT,
    税务登记号   TEXT,
    开户银行     TEXT,
    银行帐号     TEXT,
    启用日期     TEXT,
    终止日期     TEXT,
    软件名称     TEXT,
    启动后名称   TEXT
);

-- Departments sharing the bill books of an issuing department.
CREATE TABLE 票据共用设置 (
    领用部门编号 TEXT COLLATE NOCASE NOT NULL,
    共用部门编号 TEXT COLLATE NOCASE NOT NULL,
    PRIMARY KEY (领用部门编号, 共用部门编号)
);

-- Bill stock: books (one row per book) and their bills (one row per bill),
-- issue records and their lines (one line per book issued). Book and record
-- numbers are unique; 使用 is kept by other modules and starts false.
CREATE TABLE 票据入库单 (
    ID           INTEGER PRIMARY KEY AUTOINCREMENT,
    管理人ID     INTEGER,
    入库单编号   TEXT COLLATE NOCASE NOT NULL UNIQUE,
    票据类型编号 TEXT COLLATE NOCASE,
    份数         INTEGER,
    起始编号     TEXT,
    终止编号     TEXT,
    入库时间     TEXT,
    税控机编号   TEXT COLLATE NOCASE,
    税控         INTEGER NOT NULL DEFAULT 0,
    状态         TEXT COLLATE NOCASE,
    流水号       INTEGER,
    备注         TEXT,
    使用         INTEGER NOT NULL DEFAULT 0,
    税务注销日期 TEXT
);
CREATE INDEX ix_票据入库单_管理人类型 ON 票据入库单 (管理人ID, 票据类型编号);

CREATE TABLE 票据 (
    ID           INTEGER PRIMARY KEY AUTOINCREMENT,
    入库单编号   TEXT COLLATE NOCASE NOT NULL,
    票据编号     TEXT COLLATE NOCASE NOT NULL,
    金额         NUMERIC,
    开票日期     TEXT,
    收款日期     TEXT,
    开票部门编号 TEXT COLLATE NOCASE,
    预开         INTEGER,
    付款人       TEXT,
    开票人       TEXT,
    收款人       TEXT,
    退票日期     TEXT,
    内换日期     TEXT,
    收款凭证编号 TEXT COLLATE NOCASE,
    退票凭证编号 TEXT COLLATE NOCASE,
    内换凭证编号 TEXT COLLATE NOCASE,
    税额凭证编号 TEXT COLLATE NOCASE,
    作废日期     TEXT,
    作废原因     TEXT,
    核销日期     TEXT,
    核销人       TEXT,
    UNIQUE (入库单编号, 票据编号)
);
CREATE INDEX ix_票据_票据编号 ON 票据 (票据编号);
-- The issue screen's available books: each in-stock book's remaining bills
-- (blank, numbered in digits), counted and summed from this index alone.
CREATE INDEX ix_票据_剩余 ON 票据 (入库单编号, 票据编号, 金额, 开票部门编号, 开票日期, 作废日期) WHERE 开票部门编号 IS NULL AND 开票日期 IS NULL AND 作废日期 IS NULL AND 票据编号 <> '' AND 票据编号 NOT GLOB '*[^0-9]*';

CREATE TABLE 票据领用记录 (
    票据领用记录编号 TEXT COLLATE NOCASE NOT NULL UNIQUE,
    管理人ID         INTEGER,
    领用日期         TEXT,
    领用部门代号     TEXT COLLATE NOCASE,
    领用人代号       TEXT COLLATE NOCASE,
    领用数量         INTEGER,
    领用票面金额合计 NUMERIC,
    领用时核销       INTEGER,
    流水号           INTEGER
);
CREATE INDEX ix_票据领用记录_管理人日期 ON 票据领用记录 (管理人ID, 领用日期);

CREATE TABLE 票据领用清单 (
    ID           INTEGER PRIMARY KEY AUTOINCREMENT,
    领用记录编号 TEXT COLLATE NOCASE NOT NULL,
    入库单编号   TEXT COLLATE NOCASE NOT NULL,
    领用份数     INTEGER,
    起始编号     TEXT,
    金额         NUMERIC,
    核销日期     TEXT,
    归还日期     TEXT,
    开票份数     INTEGER,
    作废份数     INTEGER,
    未用份数     INTEGER
);
-- A book's lines with their records, read from the index alone (a book's
-- latest issue).
CREATE INDEX ix_票据领用清单_入库单记录 ON 票据领用清单 (入库单编号, 领用记录编号);
-- A record's lines in book order, read from the record's rows alone.
CREATE INDEX ix_票据领用清单_记录入库单 ON 票据领用清单 (领用记录编号, 入库单编号);
-- Bill statistics: books by state and type.
CREATE INDEX ix_票据入库单_状态类型 ON 票据入库单 (状态, 票据类型编号);

-- Write-off records: one header per confirmation and one line per book
-- written off; 字 and 流水号 feed the next number.
CREATE INDEX ix_票据领用记录_领用部门 ON 票据领用记录 (领用部门代号);

CREATE TABLE 票据核销记录 (
    ID           INTEGER PRIMARY KEY AUTOINCREMENT,
    管理人ID     INTEGER,
    核销记录编号 TEXT COLLATE NOCASE NOT NULL UNIQUE,
    核销部门代号 TEXT COLLATE NOCASE,
    核销日期     TEXT,
    核销数量     INTEGER,
    已开数量     INTEGER,
    作废数量     INTEGER,
    未用数       INTEGER,
    预开数量     INTEGER,
    开票金额     NUMERIC,
    预开金额     NUMERIC,
    空白作废     INTEGER,
    预开作废     INTEGER,
    核销人       TEXT COLLATE NOCASE,
    流水号       INTEGER,
    字           TEXT COLLATE NOCASE,
    核销说明     TEXT
);

CREATE TABLE 票据核销 (
    核销记录编号 TEXT COLLATE NOCASE NOT NULL,
    入库单编号   TEXT COLLATE NOCASE NOT NULL,
    核销份数     INTEGER,
    开票份数     INTEGER,
    作废份数     INTEGER,
    未用份数     INTEGER,
    开票金额合计 NUMERIC,
    预开份数     INTEGER,
    预开金额合计 NUMERIC,
    PRIMARY KEY (核销记录编号, 入库单编号)
);
-- A book's write-off lines with their records, read from the index alone
-- (a book's latest write-off).
CREATE INDEX ix_票据核销_入库单记录 ON 票据核销 (入库单编号, 核销记录编号);

-- A post that no longer exists (the issue screen's current staff).
ALTER TABLE 岗位信息new ADD COLUMN 终止日期 TEXT;

CREATE INDEX ix_票据核销记录_管理人日期 ON 票据核销记录 (管理人ID, 核销日期);

-- Tax cancellation records: one header per confirmation and one line per
-- cancelled book. 字 is read by the next-number proposal, never written.
CREATE TABLE 票据税务注销记录 (
    ID           INTEGER PRIMARY KEY AUTOINCREMENT,
    注销记录编号 TEXT COLLATE NOCASE NOT NULL UNIQUE,
    注销日期     TEXT,
    注销数量     INTEGER,
    注销人       TEXT COLLATE NOCASE,
    流水号       INTEGER,
    注销说明     TEXT,
    CzyDH        TEXT COLLATE NOCASE,
    updatedate   TEXT,
    字           TEXT COLLATE NOCASE
);
CREATE INDEX ix_票据税务注销记录_注销日期 ON 票据税务注销记录 (注销日期);

CREATE TABLE 票据税务注销清单 (
    注销记录编号 TEXT COLLATE NOCASE NOT NULL,
    入库单编号   TEXT COLLATE NOCASE NOT NULL,
    注销份数     INTEGER,
    PRIMARY KEY (注销记录编号, 入库单编号)
);
-- Voucher layout: one printed page drawn in the layout designer, with its
-- ruled lines, fixed texts and data fields (lengths in mm, sizes in points).
CREATE TABLE 凭证自定义格式 (
    ID       INTEGER PRIMARY KEY AUTOINCREMENT,
    格式代号 TEXT,
    格式名称 TEXT,
    高       REAL,
    宽       REAL
);

CREATE TABLE 凭证自定义格式线 (
    ID     INTEGER PRIMARY KEY AUTOINCREMENT,
    格式ID INTEGER NOT NULL,
    X1     REAL,
    Y1     REAL,
    X2     REAL,
    Y2     REAL,
    W      INTEGER
);
CREATE INDEX ix_凭证自定义格式线_格式ID ON 凭证自定义格式线 (格式ID);

CREATE TABLE 凭证自定义格式文字 (
    ID     INTEGER PRIMARY KEY AUTOINCREMENT,
    格式ID INTEGER NOT NULL,
    内容   TEXT,
    L      REAL,
    T      REAL,
    字体   TEXT,
    字号   REAL,
    粗体   INTEGER
);
CREATE INDEX ix_凭证自定义格式文字_格式ID ON 凭证自定义格式文字 (格式ID);

CREATE TABLE 凭证自定义格式内容 (
    ID     INTEGER PRIMARY KEY AUTOINCREMENT,
    格式ID INTEGER NOT NULL,
    内容   TEXT,
    L      REAL,
    T      REAL,
    W      REAL,
    行     INTEGER,
    字体   TEXT,
    字号   REAL,
    粗体   INTEGER
);
CREATE INDEX ix_凭证自定义格式内容_格式ID ON 凭证自定义格式内容 (格式ID);

-- Approval steps of a reimbursement (kept by the approval module).
CREATE TABLE 报销单审批 (
    ID           INTEGER PRIMARY KEY AUTOINCREMENT,
    报销单ID     INTEGER NOT NULL,
    审批环节序号 INTEGER,
    部门代号     TEXT COLLATE NOCASE,
    岗位代号     TEXT COLLATE NOCASE,
    审批人       TEXT,
    审批日期     TEXT,
    审批意见     TEXT
);
CREATE INDEX ix_报销单审批_报销单ID ON 报销单审批 (报销单ID);

-- Attachment records of reimbursement lines.
CREATE TABLE 报销附件 (
    ID           INTEGER PRIMARY KEY AUTOINCREMENT,
    报销单明细ID INTEGER NOT NULL,
    附件类型     TEXT,
    签报号       TEXT,
    金额         NUMERIC,
    附件数量     NUMERIC,
    票据编号     TEXT,
    合同编号     TEXT COLLATE NOCASE,
    备注         TEXT,
    CzyDH        TEXT,
    updatedate   TEXT
);
CREATE INDEX ix_报销附件_报销单明细ID ON 报销附件 (报销单明细ID);

-- The day a post holder took the post up (read by the voucher approvals).
ALTER TABLE 岗位员工new ADD COLUMN 入岗日期 TEXT;
-- Reimbursements and their lines, contract payments, cost allocations and
-- accounts (kept by the firm's other modules; the payment screens stamp
-- payment, voucher and return columns of 报销单表).
CREATE TABLE 报销单表 (
    报销单ID         INTEGER PRIMARY KEY AUTOINCREMENT,
    报销单编号       TEXT COLLATE NOCASE,
    报销单类型       TEXT COLLATE NOCASE,
    部门类别编号     TEXT COLLATE NOCASE,
    部门代号         TEXT COLLATE NOCASE,
    流水号           INTEGER,
    报销费用类别     TEXT,
    报销类型         TEXT,
    付款方式         TEXT COLLATE NOCASE,
    报销日期         TEXT,
    报批日期         TEXT,
    审批日期         TEXT,
    审批通过         INTEGER,
    作废日期         TEXT,
    金额             NUMERIC,
    报销人           TEXT,
    制单人           TEXT,
    发卡银行         TEXT,
    银行卡种类       TEXT,
    银行卡号         TEXT,
    对方单位名称     TEXT,
    对方银行         TEXT,
    对方帐号         TEXT,
    出纳退回         INTEGER DEFAULT 0,
    出纳退回原因     TEXT,
    出纳             TEXT,
    出纳退回日期     TEXT,
    财务支付确认日期 TEXT,
    报销支付单编号   TEXT COLLATE NOCASE,
    凭证编号         TEXT COLLATE NOCASE,
    凭证流水号       INTEGER,
    凭证打印日期     TEXT,
    打印人           TEXT
);
CREATE INDEX ix_报销单表_付款方式 ON 报销单表 (付款方式, 财务支付确认日期);
CREATE INDEX ix_报销单表_凭证流水号 ON 报销单表 (凭证流水号);
CREATE UNIQUE INDEX ux_报销单表_凭证编号 ON 报销单表 (凭证编号) WHERE 凭证编号 IS NOT NULL AND 凭证编号 <> '';
CREATE INDEX ix_报销单表_凭证编号 ON 报销单表 (凭证编号);
CREATE INDEX ix_报销单表_报销单编号 ON 报销单表 (报销单编号);

CREATE TABLE 报销单明细 (
    ID       INTEGER PRIMARY KEY AUTOINCREMENT,
    报销单ID INTEGER NOT NULL,
    摘要     TEXT,
    金额     NUMERIC,
    税额     NUMERIC,
    科目代号 TEXT COLLATE NOCASE
);
CREATE INDEX ix_报销单明细_报销单ID ON 报销单明细 (报销单ID);

CREATE TABLE 财务科目 (
    科目代号 TEXT COLLATE NOCASE PRIMARY KEY,
    科目名称 TEXT COLLATE NOCASE NOT NULL
);

-- 凭证编号 here holds the paying reimbursement's 报销单编号.
CREATE TABLE 合同付款记录 (
    ID             INTEGER PRIMARY KEY AUTOINCREMENT,
    合同编号       TEXT COLLATE NOCASE,
    付款金额       NUMERIC,
    凭证编号       TEXT COLLATE NOCASE,
    支付确认单编号 TEXT COLLATE NOCASE
);
CREATE INDEX ix_合同付款记录_凭证编号 ON 合同付款记录 (凭证编号);

CREATE TABLE 分摊单表 (
    分摊单编号 TEXT COLLATE NOCASE PRIMARY KEY,
    报销单ID   INTEGER NOT NULL,
    分摊方式   TEXT,
    分摊说明   TEXT
);
CREATE INDEX ix_分摊单表_报销单ID ON 分摊单表 (报销单ID);

CREATE TABLE 分摊单明细表 (
    ID         INTEGER PRIMARY KEY AUTOINCREMENT,
    分摊单编号 TEXT COLLATE NOCASE NOT NULL,
    部门编号   TEXT COLLATE NOCASE,
    分摊比例   NUMERIC,
    分摊金额   NUMERIC,
    报销单编号 TEXT COLLATE NOCASE
);
CREATE INDEX ix_分摊单明细表_分摊单编号 ON 分摊单明细表 (分摊单编号);

CREATE TABLE 分摊单表附件 (
    id         INTEGER PRIMARY KEY AUTOINCREMENT,
    报销单ID   INTEGER NOT NULL,
    附件类型   TEXT,
    附件文件名 TEXT,
    上传日期   TEXT,
    上传人     TEXT,
    附件       BLOB
);
CREATE INDEX ix_分摊单表附件_报销单ID ON 分摊单表附件 (报销单ID);

-- Payment confirmation records and their lines, one line per paid
-- reimbursement (joined to 报销单表 by 凭证编号).
CREATE TABLE 报销支付确认单 (
    ID             INTEGER PRIMARY KEY AUTOINCREMENT,
    报销支付单编号 TEXT COLLATE NOCASE NOT NULL UNIQUE,
    流水号         INTEGER,
    支付日期       TEXT,
    确认人         TEXT,
    支付方式       TEXT COLLATE NOCASE,
    金额           NUMERIC
);
CREATE INDEX ix_报销支付确认单_支付方式 ON 报销支付确认单 (支付方式, 支付日期);

CREATE TABLE 报销支付确认清单 (
    ID             INTEGER PRIMARY KEY AUTOINCREMENT,
    报销支付单编号 TEXT COLLATE NOCASE NOT NULL,
    凭证编号       TEXT COLLATE NOCASE,
    银行           TEXT,
    卡号           TEXT,
    姓名           TEXT,
    单位           TEXT,
    金额           NUMERIC,
    支票号码       TEXT,
    用途           TEXT
);
-- A record's lines with the vouchers they pay: the confirmation browser
-- looks for a paying line of every record it lists.
CREATE INDEX ix_报销支付确认清单_编号凭证 ON 报销支付确认清单 (报销支付单编号, 凭证编号);
CREATE INDEX ix_报销支付确认清单_凭证编号 ON 报销支付确认清单 (凭证编号);

-- Line items of written bills and the income vouchers that collect them
-- (kept by the suite's billing and income modules; the book viewer reads them).
CREATE TABLE 票据开票数据 (
    ID         INTEGER PRIMARY KEY AUTOINCREMENT,
    入库单编号 TEXT COLLATE NOCASE NOT NULL,
    票据编号   TEXT COLLATE NOCASE NOT NULL,
    品名       TEXT,
    规格       TEXT,
    项目       TEXT,
    摘要       TEXT,
    单位       TEXT,
    数量       NUMERIC,
    单价       NUMERIC,
    金额       NUMERIC,
    税额       NUMERIC,
    科目代号   TEXT COLLATE NOCASE
);
CREATE INDEX ix_票据开票数据_票据 ON 票据开票数据 (入库单编号, 票据编号);

CREATE TABLE 收入凭证 (
    ID           INTEGER PRIMARY KEY AUTOINCREMENT,
    凭证编号     TEXT COLLATE NOCASE NOT NULL,
    金额         NUMERIC,
    收款部门编号 TEXT COLLATE NOCASE,
    凭证日期     TEXT,
    收款方式     TEXT,
    交审日期     TEXT,
    审批日期     TEXT,
    审批同意     INTEGER,
    制单人       TEXT,
    作废日期     TEXT,
    转帐         INTEGER,
    预算转账     NUMERIC DEFAULT 0
);
CREATE INDEX ix_收入凭证_凭证编号 ON 收入凭证 (凭证编号);
CREATE INDEX ix_收入凭证_交审日期 ON 收入凭证 (交审日期);
CREATE INDEX ix_收入凭证_审批日期 ON 收入凭证 (审批日期);
CREATE INDEX ix_收入凭证_收款部门 ON 收入凭证 (收款部门编号);

-- Lines of an income voucher and the bills attached to it (kept by the
-- suite's income module; the audit reads them).
CREATE TABLE 收入凭证明细 (
    ID       INTEGER PRIMARY KEY AUTOINCREMENT,
    凭证ID   INTEGER NOT NULL,
    摘要     TEXT,
    科目代号 TEXT COLLATE NOCASE,
    科目名称 TEXT,
    借方金额 NUMERIC,
    贷方金额 NUMERIC
);
CREATE INDEX ix_收入凭证明细_凭证 ON 收入凭证明细 (凭证ID);

CREATE TABLE 收入凭证附件清单 (
    ID         INTEGER PRIMARY KEY AUTOINCREMENT,
    凭证ID     INTEGER NOT NULL,
    票据本编号 TEXT COLLATE NOCASE,
    票据编号   TEXT COLLATE NOCASE,
    付款人     TEXT,
    开票日期   TEXT,
    开票人     TEXT,
    收款人     TEXT,
    收款日期   TEXT,
    金额       NUMERIC,
    税额       NUMERIC
);
CREATE INDEX ix_收入凭证附件清单_凭证 ON 收入凭证附件清单 (凭证ID);

-- A rejected voucher's bills are found by its number.
CREATE INDEX ix_票据_收款凭证 ON 票据 (收款凭证编号);
CREATE INDEX ix_票据_退票凭证 ON 票据 (退票凭证编号);
CREATE INDEX ix_票据_内换凭证 ON 票据 (内换凭证编号);
CREATE INDEX ix_票据_税额凭证 ON 票据 (税额凭证编号);

-- Closings of accounting periods per department (封帐日期 as yyyy-MM-dd).
CREATE TABLE 封帐 (
    ID           INTEGER PRIMARY KEY AUTOINCREMENT,
    职能部门代号 TEXT COLLATE NOCASE NOT NULL,
    封帐年月     TEXT NOT NULL,
    封帐日期     TEXT NOT NULL,
    封帐人       TEXT COLLATE NOCASE,
    UNIQUE (职能部门代号, 封帐日期)
);


-- Salary payment: special rights, the salary sheets and their lines (kept by
-- the suite's payroll module), and the payment batches with their card and
-- cash rows.
CREATE TABLE 专项审核权限表 (
    ID       INTEGER PRIMARY KEY AUTOINCREMENT,
    类型     TEXT COLLATE NOCASE NOT NULL,
    部门代号 TEXT COLLATE NOCASE,
    岗位代号 TEXT COLLATE NOCASE
);
CREATE INDEX ix_专项审核权限表_类型 ON 专项审核权限表 (类型, 部门代号, 岗位代号);

CREATE TABLE 工资单类型 (
    类型编号 TEXT COLLATE NOCASE PRIMARY KEY,
    类型名称 TEXT
);

CREATE TABLE 工资单 (
    工资单编号     TEXT COLLATE NOCASE PRIMARY KEY,
    工资单类别编号 TEXT COLLATE NOCASE,
    年月           TEXT,
    金额           NUMERIC,
    实发金额       NUMERIC,
    发放日期       INTEGER,
    已报税         INTEGER,
    代缴所得税     NUMERIC,
    审批通过       INTEGER NOT NULL DEFAULT 0,
    审批日期       TEXT,
    提交财务日期   TEXT,
    财务处理       INTEGER NOT NULL DEFAULT 0,
    财务处理日期   TEXT,
    支付表编号     TEXT COLLATE NOCASE
);
CREATE INDEX ix_工资单_财务处理 ON 工资单 (财务处理);

-- One line per employee and sheet.
CREATE TABLE 工资单明细 (
    ID         INTEGER PRIMARY KEY AUTOINCREMENT,
    工资单编号 TEXT COLLATE NOCASE NOT NULL,
    员工编号   TEXT COLLATE NOCASE NOT NULL,
    应发金额   NUMERIC,
    实发金额   NUMERIC,
    入卡金额   NUMERIC,
    卡号       TEXT,
    全部入卡   INTEGER
);
CREATE UNIQUE INDEX ux_工资单明细_工资单编号 ON 工资单明细 (工资单编号, 员工编号);

CREATE TABLE 工资支付表 (
    ID       INTEGER PRIMARY KEY AUTOINCREMENT,
    编号     TEXT COLLATE NOCASE NOT NULL UNIQUE,
    生成日期 TEXT,
    支付日期 TEXT,
    总金额   NUMERIC,
    支付人   TEXT,
    流水号   INTEGER
);
CREATE INDEX ix_工资支付表_生成日期 ON 工资支付表 (生成日期);
CREATE INDEX ix_工资支付表_流水号 ON 工资支付表 (流水号);

CREATE TABLE 工资支付入卡表 (
    ID         INTEGER PRIMARY KEY AUTOINCREMENT,
    支付表编号 TEXT COLLATE NOCASE NOT NULL,
    员工编号   TEXT COLLATE NOCASE,
    姓名       TEXT,
    入卡金额   NUMERIC,
    卡号       TEXT
);
CREATE INDEX ix_工资支付入卡表_支付表编号 ON 工资支付入卡表 (支付表编号);

CREATE TABLE 工资支付现金表 (
    ID         INTEGER PRIMARY KEY AUTOINCREMENT,
    支付表编号 TEXT COLLATE NOCASE NOT NULL,
    员工编号   TEXT COLLATE NOCASE,
    姓名       TEXT,
    金额       NUMERIC
);
CREATE INDEX ix_工资支付现金表_支付表编号 ON 工资支付现金表 (支付表编号);
-- Attachment records: the purchase-invoice columns other modules fill in.
ALTER TABLE 报销附件 ADD COLUMN 项目 TEXT;
ALTER TABLE 报销附件 ADD COLUMN 品名 TEXT;
ALTER TABLE 报销附件 ADD COLUMN 型号 TEXT;
ALTER TABLE 报销附件 ADD COLUMN 数量 NUMERIC;
ALTER TABLE 报销附件 ADD COLUMN 单价 NUMERIC;
ALTER TABLE 报销附件 ADD COLUMN 出票单位 TEXT;
ALTER TABLE 报销附件 ADD COLUMN 采购单编号 TEXT COLLATE NOCASE;
ALTER TABLE 报销附件 ADD COLUMN 采购清单ID INTEGER;

-- Stored pictures (JPEG work picture and icon) and documents of an
-- attachment record; a record's deletion leaves them.
CREATE TABLE 报销附件图片 (
    ID     INTEGER PRIMARY KEY AUTOINCREMENT,
    附件ID INTEGER NOT NULL,
    J图片  BLOB,
    J图标  BLOB,
    后缀   TEXT
);
CREATE INDEX ix_报销附件图片_附件ID ON 报销附件图片 (附件ID);

-- Bonus payment: the bonus slips and their lines (kept by the suite's
-- payroll module), the pay items, the bonus payment batches with their slips
-- and lines, and the bank cards remembered per employee.
CREATE TABLE 工资项目 (
    项目编号 TEXT COLLATE NOCASE PRIMARY KEY,
    项目名称 TEXT
);

CREATE TABLE 奖金单 (
    编号         TEXT COLLATE NOCASE PRIMARY KEY,
    标题         TEXT,
    制单部门     TEXT COLLATE NOCASE,
    日期         TEXT,
    总金额       NUMERIC,
    总人数       INTEGER,
    奖金项目     TEXT COLLATE NOCASE,
    计税方式     TEXT,
    额度         NUMERIC,
    基数         NUMERIC,
    所在部门预算 INTEGER,
    预算部门     TEXT COLLATE NOCASE,
    预算         INTEGER,
    预算科目     TEXT COLLATE NOCASE,
    退回         INTEGER NOT NULL DEFAULT 0,
    同意         INTEGER,
    审批日期     TEXT,
    财务发放日期 TEXT
);
CREATE INDEX ix_奖金单_财务发放日期 ON 奖金单 (财务发放日期);

CREATE TABLE 奖金单详细 (
    ID         INTEGER PRIMARY KEY AUTOINCREMENT,
    奖金单编号 TEXT COLLATE NOCASE NOT NULL,
    员工编号   TEXT COLLATE NOCASE,
    姓名       TEXT,
    岗位编号   TEXT COLLATE NOCASE,
    岗位名称   TEXT,
    部门编号   TEXT COLLATE NOCASE,
    部门名称   TEXT,
    金额       NUMERIC
);
CREATE INDEX ix_奖金单详细_奖金单编号 ON 奖金单详细 (奖金单编号);

CREATE TABLE 奖金出纳记录 (
    ID       INTEGER PRIMARY KEY AUTOINCREMENT,
    发放编号 TEXT COLLATE NOCASE NOT NULL UNIQUE,
    发放日期 TEXT,
    经办人   TEXT,
    支付方式 TEXT,
    流水号   INTEGER
);
CREATE INDEX ix_奖金出纳记录_发放日期 ON 奖金出纳记录 (发放日期);

-- A slip is paid once.
CREATE TABLE 奖金出纳记录详细 (
    ID         INTEGER PRIMARY KEY AUTOINCREMENT,
    发放编号   TEXT COLLATE NOCASE NOT NULL,
    奖金单编号 TEXT COLLATE NOCASE NOT NULL UNIQUE
);
CREATE INDEX ix_奖金出纳记录详细_发放编号 ON 奖金出纳记录详细 (发放编号);

CREATE TABLE 奖金出纳记录清单 (
    ID       INTEGER PRIMARY KEY AUTOINCREMENT,
    发放编号 TEXT COLLATE NOCASE NOT NULL,
    员工编号 TEXT COLLATE NOCASE,
    姓名     TEXT,
    金额     NUMERIC,
    银行     TEXT,
    卡号     TEXT
);
CREATE INDEX ix_奖金出纳记录清单_发放编号 ON 奖金出纳记录清单 (发放编号);

CREATE TABLE 银行卡设置 (
    ID       INTEGER PRIMARY KEY AUTOINCREMENT,
    员工编号 TEXT COLLATE NOCASE NOT NULL,
    银行     TEXT,
    卡号     TEXT
);
CREATE INDEX ix_银行卡设置_员工编号 ON 银行卡设置 (员工编号, ID);
-- An employee's card is stored once.
CREATE UNIQUE INDEX ux_银行卡设置_员工卡号 ON 银行卡设置 (员工编号, 卡号);
-- The paid lists select a department's forms by payment mode and date.
CREATE INDEX ix_报销单表_部门付款日期 ON 报销单表 (部门代号, 付款方式, 报销日期);
-- The lists that read by date or by the latest record (the client adds
-- these to an older embedded file at sign-in).
CREATE INDEX ix_报销支付确认单_支付日期 ON 报销支付确认单 (支付日期);
CREATE INDEX ix_票据核销记录_核销日期_流水号 ON 票据核销记录 (核销日期, 流水号);
CREATE INDEX ix_票据税务注销记录_注销日期_流水号 ON 票据税务注销记录 (注销日期, 流水号);
-- The next record number's largest serial of its prefix.
CREATE INDEX ix_票据核销记录_字_流水号 ON 票据核销记录 (字, 流水号);
CREATE INDEX ix_票据税务注销记录_字_流水号 ON 票据税务注销记录 (字, 流水号);
CREATE INDEX ix_收入凭证_收款部门交审日期 ON 收入凭证 (收款部门编号, 交审日期);
