#pragma once
// Helpers shared by the load pipeline's files.
class CStreamingInfo;

// Takes a requested record out of the requested list with its counters.
void StreamingUnrequest(CStreamingInfo* info);
// One message per index about a file of the world image that cannot be
// used.
void StreamingReportOnce(int index, const char* what);
// Forgets which files were reported (a new index, or a test).
void StreamingForgetReports();
