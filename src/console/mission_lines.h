#pragma once

#include <string>

// Handlers of the lines the station passes on, called by the receive dispatcher of the main
// window according to the link state. They act on the global windows.

// A line received while a balloon recording runs: measures, GPS position, text message sent or
// external serial data, told by its second character.
void HandleFrameLine(const std::string& line);
// The answer to a test measure of a "Ballon" or "Pludo2" project.
void HandleTestMeasureLine(const std::string& line);
// A line received during the test of the external serial data.
void HandleExtSerialLine(const std::string& line);
