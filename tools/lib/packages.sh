# Installs what the project's package lists name and this machine lacks. Source it after common.sh.

# ensure_packages LIST...: the packages of tools/packages/LIST.txt; asks apt only when one is missing, and asks for
# root (through sudo) only then.
ensure_packages() {
    local list wanted=() installed missing=()
    for list in "$@"; do
        mapfile -t -O "${#wanted[@]}" wanted < <(sed -e 's/#.*//' -e 's/[[:space:]]//g' "$root/tools/packages/$list.txt" | awk NF)
    done
    # dpkg-query fails when it knows none of a name, which is just what a new machine reports.
    installed=$({ dpkg-query -W -f '${db:Status-Abbrev}|${Package}\n' "${wanted[@]}" 2>/dev/null || true; } |
        awk -F'|' '$1 ~ /^ii/ { print $2 }')
    local package
    for package in "${wanted[@]}"; do
        grep -qxF "$package" <<<"$installed" || missing+=("$package")
    done
    ((${#missing[@]})) || return 0

    local sudo=()
    if ((EUID != 0)); then
        command -v sudo >/dev/null || fail "these packages are missing and installing them needs root: ${missing[*]}"
        sudo=(sudo)
    fi
    step "Installing ${#missing[@]} Debian packages: ${missing[*]}"
    mkdir -p "$root/build"
    quietly "$root/build/apt-update.log" "${sudo[@]}" apt-get update
    quietly "$root/build/apt-install.log" "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y "${missing[@]}"
}
