// Stands in for a libcurl older than the program needs: all it offers is its
// version.

#include <curl/curl.h>

extern "C" curl_version_info_data *curl_version_info(CURLversion)
{
    static curl_version_info_data info = [] {
        curl_version_info_data data{};
        data.age = CURLVERSION_NOW;
        data.version = "7.86.0";
        data.version_num = 0x075600;
        return data;
    }();
    return &info;
}
