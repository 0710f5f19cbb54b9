#include "game/rooms/doctor/DoctorRoomRecord.h"

#include "game/rooms/doctor/MedicalMediator.h"

RoomRecord doctorRoomRecord() {
    return {
        .room = Room::Doctor,
        .music = "med.mp3",
        .pageMax = 3,
        .backdropFile = "bg_liliaoshi.csb",
        .interludeCard = "chahua1_velmora",
        .mainSceneFile = "liliaoshi.csb",
        .aheadFiles = {"liliaoshi_ui.csb", "diandi_liliaoshi.csb", "zhongbiao.atlas", "chuanglian.atlas"},
        .create = []() -> ButtonMediator* { return MedicalMediator::create(); },
        // The room opens as soon as it is built; the card leaves it nothing to start.
        .afterInterlude = nullptr,
        .isRunning = [] { return MedicalMediator::medicalMediatorInstance != nullptr; },
        .resetClassState = [] { MedicalMediator::resetClassState(); },
        .tools = &doctorTools(),
        .clearOnRestart = nullptr,
    };
}
