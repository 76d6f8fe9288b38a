#pragma once

// What is connected, how, and which phase the main window is in.

enum TDeviceKind { dkNone = 0, dkBoard = 1, dkStation = 2 };  // dkStation: a station or a key

enum TLinkMedium { lmBluetooth = 0, lmUSB = 1, lmNone = 2 };

enum TMissionPhase { mpPreparation = 0, mpMission = 1 };
