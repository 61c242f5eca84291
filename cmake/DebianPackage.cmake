# The Debian package zandrel_<version>_<arch>.deb, made by CPack from the install rules
# (cpack --config CPackConfig.cmake, see scripts/package.sh): the program folder in
# /usr/lib/zandrel, the launchers, the desktop entry, the icons and the manual pages, with the
# copyright file and changelog that Debian asks of every package.
set(ZANDREL_MAINTAINER "Zandrel developers <developers@zandrel.example>" CACHE STRING
    "The package maintainer, \"name <address>\"")

set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/zandrel)
configure_file(${PROJECT_SOURCE_DIR}/packaging/debian/copyright.in
               ${CMAKE_BINARY_DIR}/debian/copyright @ONLY)
# The build's date, or SOURCE_DATE_EPOCH's for a reproducible package.
string(TIMESTAMP ZANDREL_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
set(changelog ${CMAKE_BINARY_DIR}/debian/changelog)
configure_file(${PROJECT_SOURCE_DIR}/packaging/debian/changelog.in ${changelog} @ONLY)
zandrel_gzip_file(zandrel_changelog ${changelog} changelog_gz)
install(FILES ${CMAKE_BINARY_DIR}/debian/copyright ${changelog_gz} DESTINATION ${doc_dir})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zandrel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${ZANDREL_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${ZANDREL_WEB_ADDRESS})
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries come from dpkg-shlibdeps; kestrune runs the ffmpeg program, which no binary links.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS ffmpeg)
# The window is laid out in Tahoma, which fonts-wine provides.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS fonts-wine)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "RealMedia video converter
Zandrel converts RealMedia videos (.rm and .rmvb) into MP4, MPEG-1, DivX,
Xvid, H.264, WMV, WMV for the Xbox 360, FLV, MP4 for the PSP, MOV, 3GP or
MP3, one file after another from its window, or many files at once with
the console program zandrel-convert.")
include(CPack)
