#!/usr/bin/env bash
# A certificate for serving the page over HTTPS to a phone on the same network: self-signed, for this
# machine's name, localhost and every address it has now (hostname -I), made with openssl in DIR
# (cert.pem, key.pem) and made again when the addresses change. A phone asks once whether to trust it.
# usage: scripts/web_cert.sh DIR
set -euo pipefail
dir=${1:?usage: scripts/web_cert.sh DIR}
mkdir -p "$dir"
names="DNS:localhost,DNS:$(hostname),IP:127.0.0.1,IP:::1"
for address in $(hostname -I 2>/dev/null || true); do
  case "$address" in
    127.*|::1) ;;
    *) names+=",IP:$address" ;;
  esac
done
if [ -f "$dir/cert.pem" ] && [ -f "$dir/key.pem" ] && [ "$(cat "$dir/names.txt" 2>/dev/null)" = "$names" ]; then
  exit 0
fi
# 825 days: the longest a phone's browser accepts for a certificate of this kind.
openssl req -x509 -newkey rsa:2048 -nodes -days 825 -sha256 -keyout "$dir/key.pem" -out "$dir/cert.pem" \
  -subj "/CN=Hazine ($(hostname))" -addext "subjectAltName=$names" -addext "basicConstraints=critical,CA:FALSE" \
  -addext "keyUsage=critical,digitalSignature,keyEncipherment" -addext "extendedKeyUsage=serverAuth" 2>/dev/null
chmod 600 "$dir/key.pem"
echo "$names" > "$dir/names.txt"
echo "web: made a certificate for ${names//,/, } in $dir"
