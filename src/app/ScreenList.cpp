/*
 * Holds the one list of every screen, panel and dialog the client opens, built once as a
 * function-local static and handed out by const reference. Each entry names its class, or
 * "<class>.<control>" for a panel, or the platform function for a platform dialog. It also records
 * its kind, what opens it and, where a grid's chosen row is acted on, the grid, the action and the
 * row's key.
 */
#include "app/ScreenList.h"

namespace App {

// The static is built on the first call only; every later call returns the same vector, so callers
// must not hold a copy they expect to change.
const std::vector<ListedScreen>& screenList()
{
    using K = ListedScreen;
    // Entries fall in three groups: the menu's own screens, then what those screens open, then the
    // platform's dialogs. The openedBy text of the second group is "<opening screen>: <button or
    // caption>".
    static const std::vector<ListedScreen> list = {
        // The menu's screens.
        {QStringLiteral("frm报销清单"), K::Screen, QStringLiteral("报销支付清单"), {}},
        {QStringLiteral("frm收入凭证审核"), K::Screen, QStringLiteral("收入凭证审核"), {}},
        {QStringLiteral("frm解封帐处理"), K::Dialog, QStringLiteral("封帐及解封"), {}},
        {QStringLiteral("frm报销支付确认"),
         K::Screen,
         QStringLiteral("报销支付确认"),
         {{QStringLiteral("MSFlexGrid1"), QStringLiteral("Command14:出纳退单"), QStringLiteral("报销单ID")},
          {QStringLiteral("MSFlexGrid2"), QStringLiteral("Command15:出纳退单"), QStringLiteral("报销单ID")},
          {QStringLiteral("MSFlexGrid3"), QStringLiteral("Command16:出纳退单"), QStringLiteral("报销单ID")}}},
        {QStringLiteral("frm报销支付确认单"), K::Screen, QStringLiteral("支付确认清单查询和打印"), {}},
        {QStringLiteral("frm工资财务处理"), K::Screen, QStringLiteral("薪资支付确认"), {}},
        {QStringLiteral("frm奖金财务处理"), K::Screen, QStringLiteral("奖金财务处理"), {}},
        {QStringLiteral("frm自定义凭证格式"), K::Screen, QStringLiteral("报销凭证格式设置"), {}},
        {QStringLiteral("frm票据领用"), K::Screen, QStringLiteral("票据领用"), {}},
        {QStringLiteral("frm税控机设置"), K::Screen, QStringLiteral("税控机设置"), {}},
        {QStringLiteral("frm票据簿共用设置"), K::Screen, QStringLiteral("票据簿共用设置"), {}},
        {QStringLiteral("frm票据管理人员设置"), K::Screen, QStringLiteral("票据管理人员设置"), {}},
        {QStringLiteral("frm票据使用查询"), K::Screen, QStringLiteral("票据使用情况"), {}},
        {QStringLiteral("frm管理处现有票据查询"), K::Dialog, QStringLiteral("管理处现有票据查询"), {}},
        {QStringLiteral("frm票据库存情况统计"), K::Screen, QStringLiteral("票据库存情况统计"), {}},
        {QStringLiteral("frm部门票据领用汇总"), K::Screen, QStringLiteral("部门票据领用汇总"), {}},
        {QStringLiteral("frm票据入库"),
         K::Screen,
         QStringLiteral("票据入库"),
         {{QStringLiteral("MSFlexGrid1"), QStringLiteral("Command3:删除"), QStringLiteral("入库单编号")}}},
        {QStringLiteral("frm票据核销"), K::Screen, QStringLiteral("票据核销"), {}},
        {QStringLiteral("frm票据税务注销处理"), K::Screen, QStringLiteral("税务注销"), {}},
        // What screens open.
        {QStringLiteral("Frm票据领用记录"),
         K::Screen,
         QStringLiteral("frm票据领用: 领用记录查询"),
         {{QStringLiteral("MSFlexGrid1"), QStringLiteral("Command2:打印领用清单"), QStringLiteral("领用单号")}}},
        {QStringLiteral("frm票据核销记录"),
         K::Screen,
         QStringLiteral("frm票据核销: 核销记录查询"),
         {{QStringLiteral("MSFlexGrid1"), QStringLiteral("Command2:核销清单预览"), QStringLiteral("核销单号")}}},
        {QStringLiteral("frm票据税务注销记录"),
         K::Dialog,
         QStringLiteral("frm票据税务注销处理: 注销记录查询"),
         {{QStringLiteral("MSFlexGrid1"), QStringLiteral("MSFlexGrid2:the record's books"),
           QStringLiteral("注销单号")}}},
        {QStringLiteral("frm票据详细"), K::Dialog, QStringLiteral("frm票据入库: 查看"), {}},
        {QStringLiteral("frm批量生成票据"), K::Dialog, QStringLiteral("frm票据入库: 批量生成"), {}},
        {QStringLiteral("frm财务凭证打印"), K::Dialog, QStringLiteral("frm报销支付确认: 财务凭证打印"), {}},
        {QStringLiteral("frm收款凭证打印"), K::Dialog, QStringLiteral("frm收入凭证审核: 凭证打印"), {}},
        {QStringLiteral("frm报销单附件"),
         K::Dialog,
         QStringLiteral("frm报销清单 / frm报销支付确认: 附件"),
         {{QStringLiteral("MSFlexGrid3"), QStringLiteral("Enter:the picture opened"), QStringLiteral("附件ID")}}},
        {QStringLiteral("frm报销单附件.Frame2"), K::Panel, QStringLiteral("frm报销单附件: 分摊"), {}},
        {QStringLiteral("frm报销支付确认.Picture1"), K::Panel, QStringLiteral("frm报销支付确认: 出纳退单"), {}},
        {QStringLiteral("frm报销支付确认.Picture5"), K::Panel, QStringLiteral("frm报销支付确认: the detail icon"), {}},
        {QStringLiteral("frmToExcel"), K::Dialog, QStringLiteral("every list's 导出至Excel"), {}},
        {QStringLiteral("frm打印预览"), K::Screen, QStringLiteral("every print's 打印预览"), {}},
        {QStringLiteral("frmAbout"), K::Dialog, QStringLiteral("关于软件"), {}},
        {QStringLiteral("frmLogin"), K::Dialog, QStringLiteral("the start, 注销"), {}},
        // The platform's dialogs.
        {QStringLiteral("MsgBox"), K::Dialog, QStringLiteral("every screen's messages"), {}},
        {QStringLiteral("InputBox"), K::Dialog, QStringLiteral("the screens' questions"), {}},
        {QStringLiteral("openFileName"), K::Dialog, QStringLiteral("the attachment screen's files"), {}},
        {QStringLiteral("saveFileName"), K::Dialog, QStringLiteral("frmToExcel: 输出"), {}},
        {QStringLiteral("FontDialog"), K::Dialog, QStringLiteral("frm自定义凭证格式: 字体"), {}},
        {QStringLiteral("printerSetup"), K::Dialog, QStringLiteral("frm打印预览 and the voucher prints: 打印设置"), {}},
    };
    // The returned reference stays valid for the life of the program because the vector is static.
    return list;
}

} // namespace App
