#pragma once

// Makes sure the current rocket project has its recording folder and finds the next record
// number.
void PrepareDataFolder();
