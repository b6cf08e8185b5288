# The Debian package of an install (cpack -G DEB in the build folder): one package "nimbra" with
# the three programs and everything the install lays out; its version is the project's, its
# dependencies those of the programs' shared libraries (dpkg-shlibdeps) plus what they read at
# run time. Configure with CMAKE_INSTALL_PREFIX=/usr, so that the programs look for their shared
# files where the package puts them.
set(NIMBRA_PACKAGE_DIR ${CMAKE_SOURCE_DIR}/data/package)

# Debian's documentation of the package: the copyright and the changelog, compressed as policy
# wants it (no name or time in the gzip header, so that builds are reproducible).
set(changelog_gz ${CMAKE_BINARY_DIR}/package/changelog.gz)
add_custom_command(OUTPUT ${changelog_gz}
                   COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/package
                   COMMAND gzip -9n -c ${NIMBRA_PACKAGE_DIR}/changelog > ${changelog_gz}
                   DEPENDS ${NIMBRA_PACKAGE_DIR}/changelog)
add_custom_target(nimbra_package_docs ALL DEPENDS ${changelog_gz})
install(FILES ${NIMBRA_PACKAGE_DIR}/copyright ${changelog_gz} DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/nimbra)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME nimbra)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_PACKAGE_CONTACT "Nimbra maintainers <maintainers@nimbra.example.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "weather charts, satellite pass tracking and satellite pictures")
# The long description; CPack puts the summary above it as its first line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Three desktop programs for weather and navigation at sea:
WxZephrin shows GRIB weather forecasts on a world chart with coastlines,
follows GPS and AIS and requests forecasts by mail; wxcorvane predicts the
NOAA weather satellites' passes and receives their pictures with a USB
receiver (or its simulator); xnimbra calibrates, maps and enhances the
pictures and exports them as maps for the chart viewer.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Run time beyond the libraries: the trust store for the HTTPS element download; the desktop's
# credential store keeps the mail and upload passwords where the desktop has one.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "ca-certificates")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "gnome-keyring")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${NIMBRA_PACKAGE_DIR}/postinst)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
