#pragma once
// The problems panel under a table editor's tables: the list of every
// problem of the table (row, column, message; errors and warnings with their
// own marks) in the order OK meets them, and its title button with the count
// ("3 problems" / "No problems"), placed apart (in the window's button strip)
// so that the window keeps its designed size while the list is folded away.
// The button folds and unfolds the list. A click on a problem asks to select
// its cell.
//
// The check runs after a short pause once the table stops changing
// (scheduleCheck), so typing never waits for it; checkNow() runs it at once.

#include "editor/TableFormat.h"

#include <QAbstractTableModel>
#include <QWidget>

#include <functional>

class QTimer;
class QToolButton;
class QTreeView;

namespace kt
{

// The list's rows: one problem each.
class ProblemListModel final : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { Mark, Row, Col, Message, Columns };

    explicit ProblemListModel(QObject *parent = nullptr);

    void setProblems(std::vector<TableProblem> problems, const TablePages &pages);
    const std::vector<TableProblem> &problems() const { return m_problems; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::vector<TableProblem> m_problems;
    QStringList m_columnNames; // per problem
    bool m_twoPages = false;
};

class ProblemsPanel final : public QWidget
{
    Q_OBJECT
public:
    // Pause between the last change and the check.
    static constexpr int kPauseMs = 150;

    explicit ProblemsPanel(QWidget *parent = nullptr);

    // What is checked: the format and pages of the moment of each check.
    void setSource(std::function<const TableFormat *()> format, std::function<TablePages()> pages);

    // Checks after the pause (restarted by every call).
    void scheduleCheck();
    // Checks now.
    void checkNow();
    // Lists nothing until the next check (a new showing's rows are not yet
    // checked: the last showing's problems are no longer theirs).
    void clear();
    // A check is waiting for its pause to end.
    bool checkPending() const;

    // The last check's problems and warnings, in the order of the list.
    const std::vector<TableProblem> &problems() const { return m_model->problems(); }
    // The title ("3 problems").
    QString title() const;

    // The title button (object name Btn_Problems), for the window to place.
    QToolButton *titleButton() const { return m_fold; }

    // Folded: the panel is hidden, only the title button shows.
    bool folded() const;
    void setFolded(bool folded);

    void Set_Lang();

signals:
    // A problem was clicked: its cell.
    void problemActivated(int page, int col, int row);
    // A check finished and the list shows its result.
    void problemsChanged();
    // The title button folded or unfolded the panel.
    void foldToggled(bool folded);

private:
    void updateTitle();

    std::function<const TableFormat *()> m_format;
    std::function<TablePages()> m_pages;
    QToolButton *m_fold = nullptr;
    QTreeView *m_list = nullptr;
    ProblemListModel *m_model = nullptr;
    QTimer *m_timer = nullptr;
};

} // namespace kt
