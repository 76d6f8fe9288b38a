#pragma once

#include <QWidget>

#include "settings/protocol_model.h"

// Window "ZOBALU - Protocole". Its behaviour arrives with its own work; for now it exists with its
// caption, created at start-up like every window of the application.
class TForm_protocole : public QWidget {
    Q_OBJECT
public:
    explicit TForm_protocole(QWidget* parent = nullptr);

    // Loading operations; each traces its call so the loading order can be checked.
    void LoadProtocol();

    // The protocol of the open project. The measure windows read the channel count
    // (FProtocole.Frame.ChannelCount) and, for k from 1 to it, FChannels[k].Name and .Format.
    TProtocole FProtocole;
    TChannelTable FChannels{};
};
