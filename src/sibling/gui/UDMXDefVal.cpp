/*
 * Edits the DMX default values in a table whose length follows the channel count in ParGen_File.
 * prepareShow reads the count and resizes the table, and makeFormat then carries both the count
 * and any read error into the load.
 */
#include "sibling/gui/UDMXDefVal.h"

#include "core/UComon.h"
#include "editor/gui/RuleTableView.h"
#include "sibling/DmxDefaultValues.h"

#include <QHeaderView>

namespace
{

kt::TableEditorConfig dmxConfig()
{
    using R = kt::EditorButtonRole;
    kt::EditorPage page{"ACG_DMX_Def_Val"};
    page.headerSlots = {1304, 1305, 1306};

    kt::TableEditorConfig c;
    c.objectName = "FDMXDefVal";
    c.size = QSize(475, 337);
    c.titleHeight = 60;
    c.captionSlot = 1300;
    c.descSlot = 1301;
    c.pages = {page};
    c.buttons = {{R::Ok, "Btn_OK", 1302}, {R::Cancel, "Btn_Cancel", 1303}};
    c.strip.fromLeft = false;
    c.strip.height = 44;
    c.file = &DMX_Default_Values_File;
    return c;
}

} // namespace

// The base class is built before m_channels, so it must be given the constant and not the member.
TFDMXDefVal::TFDMXDefVal(QWidget *parent)
    : kt::TableEditorWindow(dmxConfig(), kt::dmxFormat(kt::kDmxDefaultChannels)->makePages(), parent),
      m_channels(kt::kDmxDefaultChannels)
{
    kt::RuleTableView *v = view(0);
    v->setSelectionMode(QAbstractItemView::ContiguousSelection);
    v->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    kt::centreOnScreen(this);
}

std::unique_ptr<kt::TableFormat> TFDMXDefVal::makeFormat() const
{
    // A ParGen.xml that could not be read (for the channel count) fails the
    // showing's load with its own error.
    return kt::dmxFormat(m_channels, m_parGenError);
}

void TFDMXDefVal::prepareShow()
{
    // Cleared first, so that an error of an earlier showing cannot fail this one.
    m_parGenError.clear();
    const int n = kt::DMX_Num_Channels(ParGen_File, &m_parGenError);
    if (!m_parGenError.isEmpty())
        return; // the table stays as it is; the showing fails
    m_channels = n;
    // One row more than channels, for the titles: 64 channels need 65 rows. The pages are rebuilt
    // only when the count has changed.
    if (pages().at(0)->RowCount() != n + 1)
        setPages(kt::dmxFormat(n)->makePages());
}
