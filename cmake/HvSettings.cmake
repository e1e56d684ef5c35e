# The deployment's values, compiled into the program. Defaults point at the local platform
# stand-in (tools/standin) on loopback so that a fresh build runs without any server.
set(HV_STANDIN_PORT "18080" CACHE STRING "Port of the local platform stand-in")
set(HV_START_URL "http://127.0.0.1:${HV_STANDIN_PORT}/kestrova/navigation_top.html"
    CACHE STRING "The page the client loads after start")
set(HV_TRUSTED_HOSTS "127.0.0.1;localhost" CACHE STRING
    "Hosts that may call native functions and receive native requests (';' separated; '.domain' means the domain and its sub-domains)")
set(HV_UPDATE_PASSPHRASE "Kestrova-Update" CACHE STRING "Pass phrase of the update digest")
set(HV_CODE_PAGE "CP936" CACHE STRING "The code page that stands for the ANSI and OEM code pages")
set(HV_IDCARD_LIBRARY "libsdtapi.so" CACHE STRING
    "The card reader vendor's library: an absolute path, or a file name in the program's folder")
