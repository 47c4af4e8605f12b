#pragma once

// Stands in for the video downloader: a shell script that writes its arguments and the working folder it was
// given beside itself (or into the folder named by a file "stand-in-folder" there), prints the marker lines of
// a video of 4 MB and saves a small file where it was told. Links with "slow" wait at 37 % in a child process
// whose id it writes to "child"; links with "fail" fail with a message quoting a link and its token until a
// file "heal" exists.
namespace VorleQuib::Testing {

inline constexpr const char* VideoDownloaderStandIn = R"script(#!/bin/sh
here="${0%/*}"
[ -e "$here/stand-in-folder" ] && read -r here < "$here/stand-in-folder"
case " $* " in *" --update "*) exit 0 ;; esac
printf '%s\n' "$@" > "$here/arguments"
home=""; temp=""; previous=""
for argument in "$@"; do
    if [ "$previous" = "--paths" ]; then
        case "$argument" in home:*) home="${argument#home:}" ;; temp:*) temp="${argument#temp:}" ;; esac
    fi
    previous="$argument"
done
for link; do :; done
[ -d "$temp" ] && echo "$temp" > "$here/working-folder"
printf '__QV_VIDEO_INFO__"Sunset timelapse"\tNA\t"Vimeo"\t"Ana"\t30\t[4000000]\tNA\n'
case "$link" in *slow*)
    printf '__QV_VIDEO_PROGRESS__37.0%%\t1480000\t4000000\tNA\t250000\t10\t"v.mp4"\n'
    /bin/sleep 600 & echo $! > "$here/child"
    wait ;;
esac
case "$link" in *fail*)
    if [ ! -e "$here/heal" ]; then
        echo "ERROR: [vimeo] 404: Not Found (https://user:pw@player.vimeo.com/video/1?token=abc)" >&2
        exit 1
    fi ;;
esac
printf '__QV_VIDEO_PROGRESS__100%%\t4000000\t4000000\tNA\t250000\t0\t"v.mp4"\n'
printf '__QV_VIDEO_POSTPROCESS__started\tMerger\n'
name="${link##*/}"
printf 'video' > "$home/$name.mp4"
printf '__QV_VIDEO_PATH__%s\n' "$home/$name.mp4"
)script";

} // namespace VorleQuib::Testing
