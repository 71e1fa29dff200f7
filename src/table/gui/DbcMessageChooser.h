#pragma once
// The chooser of the messages of a CAN database to import as CAN rules: every
// message with its identifier in hex, name, length, transmitting node and
// signal count, a check box each, a filter box, the first position, and the
// positions each ticked message would take. A message that cannot become a
// rule says why and cannot be ticked. OK is enabled while the ticked
// messages fit the table.
//
// Object names: E_Filter, E_Start, ACG_Messages (one row per message, in file
// order; column 0 holds the check box), L_Summary, Btn_TickAll,
// Btn_UntickAll, Btn_OK, Btn_Cancel.

#include "table/CanImportPlan.h"
#include "table/DbcFile.h"

#include <QDialog>

#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTreeWidget;

namespace kt
{

class DbcMessageChooser final : public QDialog
{
    Q_OBJECT
public:
    // Columns of ACG_Messages.
    enum Column { ColId, ColName, ColLength, ColTransmitter, ColSignals, ColPositions, ColCount };

    // `limits`: the table's positions, its empty rows, the Mnemonic length
    // and the proposed first position.
    DbcMessageChooser(std::vector<DbcMessage> messages, const CanImportLimits &limits, QWidget *parent = nullptr);

    // The ticked messages, in file order.
    std::vector<DbcMessage> chosen() const;
    // The first position chosen.
    int start() const;
    // The plan of the ticked messages as shown.
    const CanImportPlan &plan() const { return m_plan; }

private:
    void applyFilter();
    void tickShown(bool tick);
    void replan();

    std::vector<DbcMessage> m_messages;
    CanImportLimits m_limits;
    CanImportPlan m_plan;
    QLineEdit *m_filter = nullptr;
    QSpinBox *m_start = nullptr;
    QTreeWidget *m_list = nullptr;
    QLabel *m_summary = nullptr;
    QPushButton *m_ok = nullptr;
    bool m_replanning = false;
};

} // namespace kt
