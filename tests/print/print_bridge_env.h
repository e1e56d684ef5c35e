#pragma once
// What the printing tests on real pages share, set up once by their main function.

class CupsTestQueue;
class RecordingMessageBox;

struct PrintBridgeEnvironment {
    CupsTestQueue& queue; // the default printer of the test program
    RecordingMessageBox& boxes;
};

PrintBridgeEnvironment& PrintEnv();
