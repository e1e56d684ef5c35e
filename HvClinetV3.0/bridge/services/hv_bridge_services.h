#pragma once
// The services the dispatcher hands calls to, one interface per function group. The bundle holds
// references only: whoever builds the bridge owns the services and keeps them alive as long as
// the dispatcher.

#include "bridge/services/hv_desktop_services.h"
#include "bridge/services/hv_local_data_services.h"
#include "bridge/services/hv_office_services.h"

struct HvBridgeServices {
    IHvWordService& word;
    IHvExcelService& excel;
    IHvPptService& ppt;
    IHvPrintService& print;
    IHvLiveUpdateService& liveUpdate;
    IHvIdCardService& idCard;
    IHvIeWindowService& ieWindow;
    IHvDigestService& digest;
    IHvStorageService& storage;
    IHvNativeAjaxService& nativeAjax;
    IHvLocalFileService& localFiles;
    IHvLargeUploadService& largeUpload;
    IHvFaceCaptureService& faceCapture;
};
