#include "toolframe.h"

#include <QGridLayout>
#include <QHBoxLayout>

namespace shell {

QString noticeText(const QString& programName)
{
    return QStringLiteral(
               "%1 is educational software, part of the Mervantis teaching suite.\n\n"
               "It is free for educational use and not for commercial use.\n\n"
               "It is delivered as it is, without warranty of any kind. No responsibility is "
               "taken for its faults or for any damage that may come from its use.")
        .arg(programName);
}

ToolFrame::ToolFrame(const ToolFrameSpec& spec, Dialogs& dialogs, QWidget* parent)
    : QGroupBox(spec.frameCaption, parent), spec_(spec), dialogs_(dialogs)
{
    setObjectName(spec.frameName);
    auto* grid = new QGridLayout(this);

    QPushButton* in = addButton(spec.input.buttonName, spec.input.caption);
    inputLabel_ = addPathLabel(spec.input);
    QPushButton* out = addButton(spec.output.buttonName, spec.output.caption);
    outputLabel_ = addPathLabel(spec.output);
    grid->addWidget(in, 0, 0);
    grid->addWidget(inputLabel_, 0, 1);
    grid->addWidget(out, 1, 0);
    grid->addWidget(outputLabel_, 1, 1);
    grid->setColumnStretch(1, 1);

    auto* row = new QHBoxLayout;
    QPushButton* start = addButton(spec.startName, spec.startCaption);
    QPushButton* info = addButton(spec.infoName, spec.infoCaption);
    QPushButton* help = addButton(spec.helpName, spec.helpCaption);
    QPushButton* end = addButton(spec.endName, spec.endCaption);
    for (QPushButton* b : {start, info, help, end}) {
        row->addWidget(b);
    }
    row->addStretch(1);
    grid->addLayout(row, 2, 0, 1, 2);

    connect(in, &QPushButton::clicked, this,
            [this] { choose(spec_.input, inputLabel_, inputPath_, inputChosen_); });
    connect(out, &QPushButton::clicked, this,
            [this] { choose(spec_.output, outputLabel_, outputPath_, outputChosen_); });
    connect(start, &QPushButton::clicked, this, &ToolFrame::start);
    connect(info, &QPushButton::clicked, this,
            [this] { dialogs_.message(window(), noticeText(spec_.programName)); });
    connect(help, &QPushButton::clicked, this, &ToolFrame::helpRequested);
    connect(end, &QPushButton::clicked, this, &ToolFrame::endRequested);
}

QPushButton* ToolFrame::addButton(const QString& name, const QString& caption)
{
    auto* b = new QPushButton(caption, this);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

QLabel* ToolFrame::addPathLabel(const FileCommandSpec& spec)
{
    auto* label = new QLabel(spec.labelStart, this);
    label->setObjectName(spec.labelName);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setMinimumWidth(360);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

QPushButton* ToolFrame::button(const QString& name) const
{
    return findChild<QPushButton*>(name);
}

void ToolFrame::choose(const FileCommandSpec& command, QLabel* label, QString& path, bool& chosen)
{
    const QString name = command.forWriting ? dialogs_.saveFileName(window(), command.filter)
                                            : dialogs_.openFileName(window(), command.filter);
    if (name.isEmpty()) {
        return;  // cancelled: path, label and flag stay as they were
    }
    path = name;
    label->setText(name);
    chosen = true;
}

void ToolFrame::start()
{
    if (!(inputChosen_ && outputChosen_)) {
        dialogs_.message(window(), spec_.startGuard);
        return;
    }
    emit startRequested();
}

}  // namespace shell
